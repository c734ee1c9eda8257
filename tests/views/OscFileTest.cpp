#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "views/DataFileTestSupport.h"
#include "views/OscFile.h"

namespace {

TEST(OscWriter, TimeColumnAndSampleWidths) {
    views::ScopeSamples samples;
    samples.values[0] = -128;
    samples.values[1] = 5;
    samples.values[1023] = 127;
    const auto lines = views_test::dosLines(views::oscText(samples, 10240.0));
    ASSERT_EQ(lines.size(), 2u + 1024u);
    EXPECT_EQ(lines[0], ";Time, s\tAmplitude, a.u.");
    EXPECT_EQ(lines[1], ";" + std::string(32, '-'));
    EXPECT_EQ(lines[2], "0.000000\t  -128");
    EXPECT_EQ(lines[3], "0.000098\t     5");
    EXPECT_EQ(lines[4], "0.000195\t     0");
    EXPECT_EQ(lines[1025], "0.099902\t   127");
}

TEST(OscReader, ReadsBackEverySample) {
    views::ScopeSamples samples;
    for (std::size_t i = 0; i < samples.values.size(); ++i) {
        samples.values[i] = static_cast<std::int16_t>(static_cast<int>(i * 37 % 256) - 128);
    }
    std::istringstream input(views::oscText(samples, 44100.0));
    views::ScopeSamples read;
    read.values.fill(99);
    EXPECT_EQ(views::readOsc(input, read), 1024u);
    EXPECT_EQ(read.values, samples.values);
}

TEST(OscReader, RowsAreANumberAndAnInteger) {
    std::istringstream input(
        ";Time, s\tAmplitude\r\n"
        "0.1\t5.5\r\n"  // not an integer
        "x\t5\r\n"
        "0.1\r\n"
        "  1e-3 \t -7 and more\r\n"
        "0\t300\r\n"  // beyond the card's range: its nearest end
        "0\t-99999\r\n"
        "0\t99999999999\r\n"  // beyond 32 bits: no row
        "0\t$10\r\n");
    views::ScopeSamples read;
    read.values.fill(99);
    EXPECT_EQ(views::readOsc(input, read), 4u);
    EXPECT_EQ(read.values[0], -7);
    EXPECT_EQ(read.values[1], 127);
    EXPECT_EQ(read.values[2], -128);
    EXPECT_EQ(read.values[3], 16);
    EXPECT_EQ(read.values[4], 0);  // cleared before the rows are read
}

TEST(OscReader, MissingFileKeepsTheSamplesAndExtraRowsAreIgnored) {
    const views_test::ScratchFolder scratch("osc_load");
    views::ScopeSamples samples;
    samples.values.fill(3);
    EXPECT_FALSE(views::loadOsc(scratch.file("absent.osc"), samples));
    EXPECT_FALSE(views::loadOsc(scratch.folder(), samples));
    EXPECT_EQ(samples.values[0], 3);

    std::string text;
    for (int i = 0; i < 1100; ++i) {
        text += "0\t" + std::to_string(i % 100) + "\r\n";
    }
    scratch.write("long.osc", text);
    EXPECT_TRUE(views::loadOsc(scratch.file("long.osc"), samples));
    EXPECT_EQ(samples.values[1023], 23);
}

}  // namespace
