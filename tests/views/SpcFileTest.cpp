#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "views/DataFileTestSupport.h"
#include "views/SpcFile.h"

namespace {

using Spectrum = std::array<std::int32_t, views::kSpcBins>;

TEST(SpcWriter, ASingleNonZeroBinIsTheZeroDecibelReference) {
    Spectrum power{};
    power[2] = 10000;
    const auto lines = views_test::dosLines(views::spcText(power, 10240.0));
    ASSERT_EQ(lines.size(), 2u + 512u);
    EXPECT_EQ(lines[0], ";Frequency, Hz\tAmplitud\tMagnitude, dB");
    EXPECT_EQ(lines[1], ";" + std::string(39, '-'));
    EXPECT_EQ(lines[2], "0.00\t\t  1.000\t\t-40.000");
    EXPECT_EQ(lines[3], "10.00\t\t  1.000\t\t-40.000");
    EXPECT_EQ(lines[4], "20.00\t\t100.000\t\t0.000");
    EXPECT_EQ(lines[513], "5110.00\t\t  1.000\t\t-40.000");
}

TEST(SpcWriter, AnEmptySpectrumIsAllOnesAtZeroDecibels) {
    const auto lines = views_test::dosLines(views::spcText(Spectrum{}, 44100.0));
    ASSERT_EQ(lines.size(), 514u);
    EXPECT_EQ(lines[3], "43.07\t\t  1.000\t\t0.000");
}

TEST(SpcWriter, ANegativeValueCountsByItsMagnitude) {
    Spectrum power{};
    power[0] = 400;
    power[1] = -100;
    power[2] = INT32_MIN;
    const auto lines = views_test::dosLines(views::spcText(power, 10240.0));
    EXPECT_EQ(lines[3], "10.00\t\t 10.000\t\t-6.021");
    EXPECT_EQ(lines[4].substr(0, 18), "20.00\t\t46340.950\t\t");
}

TEST(SpcReader, ReadsBackTheSquaredAmplitudes) {
    Spectrum power{};
    const std::int32_t values[] = {0, 1, 2, 3, 17, 12345, 99999, 250000, 1054873, 2000000000};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        power[i * 40] = values[i];
    }
    std::istringstream input(views::spcText(power, 10309.0));
    Spectrum read{};
    read.fill(-7);
    EXPECT_EQ(views::readSpc(input, read), 512u);
    for (std::size_t i = 0; i < 512; ++i) {
        const double amplitude = std::sqrt(std::max<double>(1.0, power[i]));
        const double written = std::round(amplitude * 1000.0) / 1000.0;
        EXPECT_EQ(read[i], static_cast<std::int32_t>(std::nearbyint(written * written))) << i;
        if (power[i] <= 250000) {
            EXPECT_EQ(read[i], std::max(power[i], 1)) << i;
        }
    }
}

TEST(SpcReader, RowsAreLinesStartingWithThreeNumbers) {
    std::istringstream input(
        ";Frequency, Hz\tAmplitud\r\n"
        "1 2\r\n"  // two numbers only
        "1 x 3\r\n"
        "  0.5 \t 3.0\t-1 trailing words\r\n"
        "0 1.5 0\r\n"   // 2.25 rounds to 2
        "0 2.5 0\r\n"   // 6.25 rounds to 6
        "0 1e10 0\r\n"  // beyond 32 bits: the largest value
        "0 -4 0\r\n");
    Spectrum read{};
    read.fill(-7);
    EXPECT_EQ(views::readSpc(input, read), 5u);
    EXPECT_EQ(read[0], 9);
    EXPECT_EQ(read[1], 2);
    EXPECT_EQ(read[2], 6);
    EXPECT_EQ(read[3], INT32_MAX);
    EXPECT_EQ(read[4], 16);
    EXPECT_EQ(read[5], -7);
}

TEST(SpcReader, StopsAtTheLastBinAndLoadsOnlyFiles) {
    std::string text;
    for (int i = 0; i < 600; ++i) {
        text += "0 3 0\r\n";
    }
    std::istringstream input(text);
    Spectrum read{};
    EXPECT_EQ(views::readSpc(input, read), 512u);
    EXPECT_EQ(read[511], 9);

    const views_test::ScratchFolder scratch("spc_load");
    Spectrum untouched{};
    untouched.fill(5);
    EXPECT_FALSE(views::loadSpc(scratch.file("absent.spc"), untouched));
    EXPECT_FALSE(views::loadSpc(scratch.folder(), untouched));
    EXPECT_EQ(untouched[0], 5);
    scratch.write("a.spc", "0 2 0\n");
    EXPECT_TRUE(views::loadSpc(scratch.file("a.spc"), untouched));
    EXPECT_EQ(untouched[0], 4);
    EXPECT_EQ(untouched[1], 5);
}

}  // namespace
