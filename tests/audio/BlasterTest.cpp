#include <gtest/gtest.h>

#include "AudioTestRig.h"
#include "audio/BlasterVariable.h"

namespace audio {
namespace {

using test::AudioRig;
using test::CardKind;
using test::Surroundings;

struct BlasterCase {
    const char* text;
    std::int32_t base, irq, dma;
    bool counts;
};

class BlasterText : public ::testing::TestWithParam<BlasterCase> {};

TEST_P(BlasterText, GivesTheFieldsThatConvert) {
    const BlasterCase c = GetParam();
    const BlasterFields fields = parseBlaster(c.text);
    EXPECT_EQ(fields.basePort, c.base);
    EXPECT_EQ(fields.irq, c.irq);
    EXPECT_EQ(fields.dma, c.dma);
    EXPECT_EQ(fields.anyPresent(), c.counts);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BlasterText,
    ::testing::Values(BlasterCase{"A240 I5 D3 T4", 0x240, 5, 3, true}, BlasterCase{"T6", -1, -1, -1, false},
                      BlasterCase{"I7", -1, 7, -1, true}, BlasterCase{"A22X", -1, -1, -1, false},
                      BlasterCase{"A22X D3", -1, -1, 3, true},
                      BlasterCase{"a220 i10 d5 h7 p330 t6", 0x220, 10, 5, true},
                      // Fields in another order, or missing, keep their own values only.
                      BlasterCase{"D1 A260 I7", 0x260, 7, 1, true}, BlasterCase{"A220 I5", 0x220, 5, -1, true},
                      BlasterCase{"", -1, -1, -1, false}, BlasterCase{"I", -1, -1, -1, false},
                      BlasterCase{"A1FFFF", -1, -1, -1, false}, BlasterCase{"I$A", -1, 10, -1, true}));

TEST(BlasterToken, ConvertsDecimalOrDollarHexAndNothingElse) {
    EXPECT_EQ(convertBlasterToken("5"), 5);
    EXPECT_EQ(convertBlasterToken("$240"), 0x240);
    EXPECT_EQ(convertBlasterToken("$FFFF"), 0xFFFF);
    EXPECT_EQ(convertBlasterToken("65535"), 65535);
    EXPECT_EQ(convertBlasterToken("65536"), -1);
    EXPECT_EQ(convertBlasterToken("$"), -1);
    EXPECT_EQ(convertBlasterToken(""), -1);
    EXPECT_EQ(convertBlasterToken("5,"), -1);
    EXPECT_EQ(convertBlasterToken("A"), -1);
    EXPECT_EQ(convertBlasterToken("-1"), -1);
}

TEST(BlasterText, IsCutAt255Characters) {
    const std::string text = std::string(253, 'X') + " A240";
    EXPECT_EQ(parseBlaster(text).basePort, -1);
    EXPECT_EQ(parseBlaster(std::string(250, 'X') + " A24").basePort, 0x24);
}

// What the card record holds after reading the variable, and whether it counted as set.
struct RecordCase {
    std::optional<std::string> blaster;
    bool counts;
    std::uint16_t base;
    std::uint8_t dma;
};

class BlasterRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(BlasterRecord, FillsOnlyWhatIsGiven) {
    const RecordCase c = GetParam();
    Surroundings around;
    around.blaster = c.blaster;
    AudioRig rig({}, around);
    EXPECT_EQ(rig.sb.SbReadBlaster(), c.counts);
    EXPECT_EQ(rig.sb.Card().basePort, c.base);
    EXPECT_EQ(rig.sb.Card().dmaChannel, c.dma);
}

INSTANTIATE_TEST_SUITE_P(Examples, BlasterRecord,
                         ::testing::Values(RecordCase{std::nullopt, false, 0x220, 1},
                                           RecordCase{"A240 I5 D3 T4", true, 0x240, 3},
                                           RecordCase{"T6", false, 0x220, 1}, RecordCase{"I7", true, 0x220, 1},
                                           RecordCase{"A22X", false, 0x220, 1}));

// Where the card is, what "BLASTER" says, and what the program then finds.
struct OpenCase {
    const char* name;
    std::optional<std::string> blaster;
    std::uint16_t cardBase;
    std::uint8_t cardIrq;
    std::uint8_t cardDma;
    int exitCode;
    std::uint16_t base;
    std::uint8_t irq;
    std::uint8_t dma;
};

class OpenWithBlaster : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenWithBlaster, ProbesWhatTheVariableSays) {
    const OpenCase c = GetParam();
    CardKind kind;
    kind.base = c.cardBase;
    kind.irq = c.cardIrq;
    kind.dma = c.cardDma;
    Surroundings around;
    around.blaster = c.blaster;
    AudioRig rig(kind, around);
    bool opened = false;
    EXPECT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        opened = rig.sb.SbOpened();
    }),
              c.exitCode);
    if (c.exitCode != 0) {
        EXPECT_EQ(rig.console.str(), "SoundBlaster is not detected.\n");
        return;
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(rig.sb.Card().basePort, c.base);
    EXPECT_EQ(rig.sb.Card().irqLine, c.irq);
    EXPECT_EQ(rig.sb.Card().dmaChannel, c.dma);
    EXPECT_EQ(rig.console.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Examples, OpenWithBlaster,
                         ::testing::Values(OpenCase{"Unset", std::nullopt, 0x240, 7, 1, 0, 0x240, 7, 1},
                                           // The line is the one the card raised, not the one the variable names.
                                           OpenCase{"Given", "A240 I5 D3 T4", 0x240, 7, 3, 0, 0x240, 7, 3},
                                           OpenCase{"GivenButWrongPort", "A240 I5 D3 T4", 0x220, 5, 3, 1, 0, 0, 0},
                                           OpenCase{"NoFieldScans", "T6", 0x240, 5, 1, 0, 0x240, 5, 1},
                                           OpenCase{"OnlyIrqProbesTheDefault", "I7", 0x220, 5, 1, 0, 0x220, 5, 1},
                                           OpenCase{"OnlyIrqIsFinal", "I7", 0x240, 7, 1, 1, 0, 0, 0},
                                           OpenCase{"BadPortScans", "A22X", 0x260, 5, 1, 0, 0x260, 5, 1},
                                           OpenCase{"BadPortWithDmaProbesTheDefault", "A22X D3", 0x220, 5, 3, 0, 0x220,
                                                    5, 3}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace audio
