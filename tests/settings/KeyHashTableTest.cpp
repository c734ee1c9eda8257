#include "settings/KeyHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "settings/SettingsTable.h"

namespace settings {
namespace {

struct HashCase {
    std::string_view key;
    std::uint32_t hash;
};

class KeyHashTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(KeyHashTest, CanonicalKeyHashesToItsValue) {
    const KeyHashTable table;
    EXPECT_EQ(table.keyHash(GetParam().key), GetParam().hash) << GetParam().key;
}

INSTANTIATE_TEST_SUITE_P(Checks, KeyHashTest,
                         ::testing::Values(HashCase{"ABC", 0x5CC2DA5Au}, HashCase{"123456789", 0x2DFD2D88u},
                                           HashCase{"", 0u}));

// Every readable key of the settings table gives the hash the table keeps.
INSTANTIATE_TEST_SUITE_P(
    TableKeys, KeyHashTest,
    ::testing::Values(HashCase{"LOGSPECTRUM", keys::kSpectrumLogScale}, HashCase{"CALIBRATE", keys::kCalibrateTimers},
                      HashCase{"MOUSETIMER", keys::kClockCursor}, HashCase{"SAMPLERATE", keys::kSampleRate},
                      HashCase{"USERSCALE", keys::kTemperament}, HashCase{"STANDARDPITCH", keys::kReferencePitch},
                      HashCase{"ZEROPITCH", keys::kReferenceNote}, HashCase{"STRETCHING", keys::kStretchKind},
                      HashCase{"MANUALCORRECTION", keys::kRateCorrection}, HashCase{"LOWERFREQ", keys::kLowFrequency},
                      HashCase{"UPPERFREQ", keys::kHighFrequency}, HashCase{"SMOOTHING", keys::kTimeConstant},
                      HashCase{"MAGNIFYSPEC", keys::kSpectrumGain}, HashCase{"GRAYSCALE", keys::kGreyScale}));

TEST(KeyHashTableTest, TableIsTheReflectedCrc32Table) {
    const KeyHashTable table;
    EXPECT_EQ(table.entry(0), 0x00000000u);
    EXPECT_EQ(table.entry(1), 0x77073096u);
    EXPECT_EQ(table.entry(128), 0xEDB88320u);
    EXPECT_EQ(table.entry(255), 0x2D02EF8Du);
}

TEST(KeyHashTableTest, RebuildingGivesTheSameTable) {
    KeyHashTable table;
    const std::uint32_t before = table.keyHash("SAMPLERATE");
    table.buildKeyHashTable();
    EXPECT_EQ(table.keyHash("SAMPLERATE"), before);
}

TEST(KeyHashTableTest, HashIsNotTheCommonCrc32) {
    // The common variant starts from FFFFFFFFh and inverts: CBF43926h for these digits.
    EXPECT_NE(keyHashOf("123456789"), 0xCBF43926u);
}

TEST(KeyHashTableTest, OwnKeysAreEnteredByTheirNamesHash) {
    EXPECT_EQ(keys::kTemperamentKeyOwn, keyHashOf("USERSCALEKEY"));
    EXPECT_EQ(keys::kDataDir, keyHashOf("DATADIR"));
    EXPECT_EQ(keys::kEstimator, keyHashOf("ESTIMATOR"));
}

}  // namespace
}  // namespace settings
