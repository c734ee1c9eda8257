#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "AudioTestSupport.h"
#include "host/base/InputSpec.h"
#include "host/run/SourceFactory.h"
#include "host/sources/DemoSource.h"

namespace host {
namespace {

using Kind = InputSpec::Kind;

struct SpecCase {
    const char* text;
    InputSpec expected;
};

InputSpec spec(Kind kind) {
    InputSpec s;
    s.kind = kind;
    return s;
}
InputSpec device(const char* name) {
    InputSpec s;
    s.device = name;
    return s;
}
InputSpec tone(double frequency, double amplitude) {
    InputSpec s = spec(Kind::Tone);
    s.frequency = frequency;
    s.amplitude = amplitude;
    return s;
}
InputSpec file(const char* path) {
    InputSpec s = spec(Kind::File);
    s.path = path;
    return s;
}

std::ostream& operator<<(std::ostream& out, const SpecCase& c) { return out << c.text; }

class ValidInput : public ::testing::TestWithParam<SpecCase> {};

TEST_P(ValidInput, Parses) {
    std::string error;
    const auto parsed = parseInputSpec(GetParam().text, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(*parsed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValidInput,
    ::testing::Values(SpecCase{"default", spec(Kind::Capture)}, SpecCase{"device:USB Audio", device("USB Audio")},
                      SpecCase{"silence", spec(Kind::Silence)}, SpecCase{"demo", spec(Kind::Demo)},
                      SpecCase{"tone:440", tone(440.0, 0.5)}, SpecCase{"tone:261.63:0.25", tone(261.63, 0.25)},
                      SpecCase{"tone:1000:1", tone(1000.0, 1.0)}, SpecCase{"tone:50:0", tone(50.0, 0.0)},
                      SpecCase{"guitar.wav", file("guitar.wav")}, SpecCase{"./demo", file("./demo")},
                      SpecCase{"/tmp/a b.flac", file("/tmp/a b.flac")}));

struct BadCase {
    const char* text;
    const char* error;
};

std::ostream& operator<<(std::ostream& out, const BadCase& c) { return out << c.text; }

class InvalidInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(InvalidInput, SaysWhy) {
    std::string error;
    EXPECT_FALSE(parseInputSpec(GetParam().text, &error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvalidInput,
    ::testing::Values(BadCase{"", "the input is empty"},
                      BadCase{"device:", "device: needs the name of a capture device"},
                      BadCase{"tone:", "tone frequency \"\" is not a number of Hz above 0"},
                      BadCase{"tone:abc", "tone frequency \"abc\" is not a number of Hz above 0"},
                      BadCase{"tone:0", "tone frequency \"0\" is not a number of Hz above 0"},
                      BadCase{"tone:-5", "tone frequency \"-5\" is not a number of Hz above 0"},
                      BadCase{"tone:inf", "tone frequency \"inf\" is not a number of Hz above 0"},
                      BadCase{"tone:440:", "tone amplitude \"\" is not a number from 0 to 1"},
                      BadCase{"tone:440:1.5", "tone amplitude \"1.5\" is not a number from 0 to 1"},
                      BadCase{"tone:440:0.5:3", "tone amplitude \"0.5:3\" is not a number from 0 to 1"}));

TEST(SourceFactory, MakesTheGeneratorsAndTheDemo) {
    auto silence = openSource(spec(Kind::Silence));
    ASSERT_TRUE(silence);
    EXPECT_EQ(testing::readSome(*silence.source, 8000, 10), std::vector<float>(10, 0.0f));

    auto quiet = openSource(tone(440.0, 0.25));
    ASSERT_TRUE(quiet);
    const auto s = testing::readSome(*quiet.source, 11025, 11025);
    EXPECT_NEAR(*std::max_element(s.begin(), s.end()), 0.25, 0.001);
    EXPECT_NEAR(testing::zeroCrossingFrequency(s, 11025), 440.0, 0.01);

    auto demo = openSource(spec(Kind::Demo));
    ASSERT_TRUE(demo);
    EXPECT_NE(dynamic_cast<DemoSource*>(demo.source.get()), nullptr);
}

TEST(SourceFactory, AMissingFileIsAnError) {
    const auto opened = openSource(file("/nonexistent/koravel/x.wav"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error, "cannot open audio file \"/nonexistent/koravel/x.wav\": No such file or directory");
}

}  // namespace
}  // namespace host
