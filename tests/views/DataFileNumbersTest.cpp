#include <gtest/gtest.h>

#include <string>

#include "views/DataFileNumbers.h"

namespace {

struct FixedCase {
    double value;
    int width;
    int decimals;
    const char* text;
};

TEST(DataFileNumbers, FixedHasExactDecimalsLeadingBlanksAndIsNeverCut) {
    const FixedCase cases[] = {
        {27.0 / 18.204, 4, 2, "1.48"},
        {440.0, 4, 2, "440.00"},
        {1046.502, 4, 2, "1046.50"},
        {5.0, 6, 2, "  5.00"},
        {100.0, 7, 3, "100.000"},
        {1.0, 7, 3, "  1.000"},
        {-39.99999, 2, 3, "-40.000"},
        {-0.0, 2, 3, "0.000"},
        {0.0, 2, 6, "0.000000"},
        {1.0 / 10240.0, 2, 6, "0.000098"},
        {123456789.0, 2, 1, "123456789.0"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(views::formatFixed(c.value, c.width, c.decimals), c.text) << c.value;
    }
}

TEST(DataFileNumbers, IntIsRightAligned) {
    EXPECT_EQ(views::formatInt(-128, 6), "  -128");
    EXPECT_EQ(views::formatInt(5, 6), "     5");
    EXPECT_EQ(views::formatInt(0, 2), " 0");
    EXPECT_EQ(views::formatInt(1234567, 2), "1234567");
}

TEST(DataFileNumbers, NumberFieldsAllowLeadingBlanksOnly) {
    EXPECT_EQ(views::readNumberField("  1.48"), 1.48);
    EXPECT_EQ(views::readNumberField("-3"), -3.0);
    EXPECT_EQ(views::readNumberField("+2.5e1"), 25.0);
    for (const char* bad : {"", "   ", "-----", "1.48 ", "1,5", "1.", ".5", "1e999", "nan", "inf", "0x10"}) {
        EXPECT_FALSE(views::readNumberField(bad).has_value()) << bad;
    }
}

TEST(DataFileNumbers, WordsAreSeparatedByBlanksOrTabs) {
    std::string_view rest = " \t0.00\t\t  1.000 \t-40.000";
    EXPECT_EQ(views::nextWord(rest), "0.00");
    EXPECT_EQ(views::nextWord(rest), "1.000");
    EXPECT_EQ(views::nextWord(rest), "-40.000");
    EXPECT_EQ(views::nextWord(rest), "");
    EXPECT_EQ(views::nextWord(rest), "");
}

}  // namespace
