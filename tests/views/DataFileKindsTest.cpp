/*
 * Checks that a file name leads to the right kind of data file and that each kind counts the rows
 * of its own text format. The name cases compare pointers, so the lookup must return the address
 * of the shared kind object, or null when no extension fits. The row tests then call countRows
 * through those same objects.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "views/DataFileKinds.h"

namespace {

struct NameCase {
    std::string_view name;
    const views::DataFileKind* kind;
};

class DataFileKindOf : public ::testing::TestWithParam<NameCase> {};

TEST_P(DataFileKindOf, TellsTheKindByItsExtensionAnywhereWithThisCase) {
    // The match is not tied to the end of the name: dir.osc/x counts as .osc though the extension
    // stands in the folder part. Case matters, so A.PTC gives null.
    EXPECT_EQ(views::dataFileKindOf(GetParam().name), GetParam().kind) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, DataFileKindOf,
                         ::testing::Values(NameCase{"TUNE.ptc", &views::kPtcFile}, NameCase{"a.spc", &views::kSpcFile},
                                           NameCase{"dir.osc/x", &views::kOscFile}, NameCase{"A.PTC", nullptr},
                                           NameCase{"song.wav", nullptr}, NameCase{"", nullptr},
                                           // several: the last kind in the list wins
                                           NameCase{"a.osc.ptc", &views::kOscFile},
                                           NameCase{"a.ptc.spc", &views::kSpcFile}));

TEST(DataFileKinds, ListTheExtensionsAsASentence) { EXPECT_EQ(views::dataFileExtensionList(), ".ptc, .spc or .osc"); }

TEST(DataFileKinds, CountTheRowsTheirViewsRead) {
    for (const views::DataFileKind* kind : views::kDataFileKinds) {
        // A line of plain words is not a row in any listed kind, so the count must stay 0 rather
        // than count lines.
        std::istringstream none("no rows here\r\n");
        EXPECT_EQ(kind->countRows(none), 0u) << kind->extension;
    }
    std::istringstream osc("0.000000\t  -128\r\n0.000098\t     5\r\n");
    EXPECT_EQ(views::kOscFile.countRows(osc), 2u);
    std::istringstream spc("10.0\t100.0\t0.0\r\n");
    EXPECT_EQ(views::kSpcFile.countRows(spc), 1u);
    std::istringstream ptc("0.000\t  440.00\r\n");
    EXPECT_EQ(views::kPtcFile.countRows(ptc), 1u);
}

}  // namespace
