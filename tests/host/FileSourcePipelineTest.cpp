// The file source decoding and converting ahead on its worker gives the card exactly what it
// gives decoding on the caller's thread: the same samples, the same count from every read, and
// ended() at the same read, whatever the rates the card asks for and wherever it changes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "SoundFileFixtures.h"
#include "host/sources/FileSource.h"

namespace host {
namespace {

using testing::TempDir;

// A run of reads of one size at one rate; a count of 0 reads until the source has ended. A
// hint tells the source the rate it is to expect, `count` times, and reads nothing.
struct Reads {
    unsigned rate;
    std::size_t size;
    std::size_t count;
    bool hint = false;
};

using Plan = std::vector<Reads>;

struct FileShape {
    unsigned rate;
    int channels;
    int format;
    std::size_t frames;
    // The part of the written file kept, to cut it short in its data.
    double kept = 1.0;
    // Samples that are not finite numbers, which a converter gets as silence.
    bool withNonFinite = false;
};

std::vector<float> content(const FileShape& shape) {
    std::vector<float> samples;
    samples.reserve(shape.frames * static_cast<std::size_t>(shape.channels));
    for (std::size_t i = 0; i < shape.frames; ++i)
        for (int c = 0; c < shape.channels; ++c)
            samples.push_back(static_cast<float>(
                0.4 * std::sin(2.0 * 3.14159265358979 * (440.0 + 110.0 * c) * static_cast<double>(i) / shape.rate) +
                0.1 * std::sin(static_cast<double>(i) * 0.37)));
    if (shape.withNonFinite)
        for (std::size_t i = 3; i < samples.size(); i += 1777)
            samples[i] =
                (i / 1777) % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    return samples;
}

// What a source gives over a plan, read by read.
struct Transcript {
    bool endedBefore = false;
    std::vector<std::size_t> counts;
    std::vector<bool> endedAfter;
    std::vector<float> samples;
};

Transcript follow(machine::AudioSource& source, const Plan& plan) {
    Transcript t;
    t.endedBefore = source.ended();
    std::vector<float> buffer;
    for (const Reads& reads : plan) {
        if (reads.hint) {
            for (std::size_t i = 0; i < reads.count; ++i) source.start(reads.rate);
            continue;
        }
        buffer.assign(reads.size, 0.0f);
        for (std::size_t i = 0; reads.count == 0 ? !source.ended() : i < reads.count; ++i) {
            const std::size_t got = source.read(buffer.data(), reads.size, reads.rate);
            t.counts.push_back(got);
            t.endedAfter.push_back(source.ended());
            t.samples.insert(t.samples.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
            if (reads.count == 0 && got == 0) break;
        }
    }
    return t;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void expectSame(const std::string& path, const Plan& plan, const std::string& what) {
    OpenedSource inLine = FileSource::open(path, FileSource::Decoding::OnTheCallersThread);
    OpenedSource ahead = FileSource::open(path, FileSource::Decoding::Ahead);
    ASSERT_EQ(static_cast<bool>(inLine), static_cast<bool>(ahead)) << what;
    if (!inLine) return;
    const Transcript expected = follow(*inLine.source, plan);
    const Transcript got = follow(*ahead.source, plan);
    EXPECT_EQ(got.endedBefore, expected.endedBefore) << what;
    EXPECT_EQ(got.counts, expected.counts) << what;
    EXPECT_EQ(got.endedAfter, expected.endedAfter) << what;
    EXPECT_TRUE(sameBits(got.samples, expected.samples))
        << what << ": " << got.samples.size() << " samples against " << expected.samples.size();
}

std::string writeFile(const TempDir& dir, const std::string& name, const FileShape& shape) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(testing::writeFloats(path, shape.format, static_cast<int>(shape.rate), shape.channels, content(shape)));
    if (shape.kept < 1.0) {
        const auto size = std::filesystem::file_size(path);
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(size) * shape.kept));
    }
    return path;
}

constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

struct PlanCase {
    const char* name;
    FileShape file;
    Plan plan;
};

std::ostream& operator<<(std::ostream& out, const PlanCase& c) { return out << c.name; }

class AheadAsInLine : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AheadAsInLine, GivesTheSameReads) {
    const PlanCase& c = GetParam();
    TempDir dir;
    const std::string path = writeFile(dir, "in.wav", c.file);
    expectSame(path, c.plan, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, AheadAsInLine,
    ::testing::Values(
        PlanCase{"SteadyResampled", {44100, 1, kWav16, 5 * 44100}, {{10309, 1024, 0}}},
        PlanCase{"SteadyAtTheFilesRate", {10309, 1, kWav16, 5 * 10309}, {{10309, 1000, 0}}},
        PlanCase{"Stereo", {48000, 2, kWavFloat, 3 * 48000}, {{11025, 777, 0}}},
        PlanCase{"OddSizes",
                 {44100, 1, kWav16, 3 * 44100},
                 {{10309, 1, 5},
                  {10309, 7, 3},
                  {10309, 0, 2},
                  {10309, 333, 20},
                  {10309, 4097, 3},
                  {10309, 0, 1},
                  {10309, 1023, 0}}},
        PlanCase{"RatesChangingOften",
                 {44100, 1, kWavFloat, 6 * 44100},
                 {{10309, 1500, 1},
                  {22050, 333, 1},
                  {44100, 5000, 1},
                  {8000, 4097, 1},
                  {44100, 4096, 2},
                  {10309, 1, 1},
                  {11025, 2000, 3},
                  {10309, 1031, 0}}},
        PlanCase{"ToTheFilesRateAtABlockBoundary",
                 {44100, 1, kWav16, 3 * 44100},
                 {{44100, 4096, 2}, {10309, 100, 1}, {44100, 4096, 1}, {10309, 1024, 0}}},
        PlanCase{
            "FromTheFilesRateAtABlockBoundary", {44100, 1, kWav16, 3 * 44100}, {{44100, 8192, 1}, {10309, 1024, 0}}},
        PlanCase{"ChangesAfterTheEnd",
                 {44100, 1, kWav16, 44100},
                 {{10309, 1024, 0}, {22050, 100, 2}, {44100, 100, 2}, {8000, 100, 2}}},
        PlanCase{"ChangeOneSampleBeforeTheEnd", {44100, 1, kWav16, 44100}, {{44100, 44099, 1}, {10309, 1024, 0}}},
        PlanCase{"NonFiniteSamplesAcrossChanges",
                 {22050, 1, kWavFloat, 3 * 22050, 1.0, true},
                 {{22050, 3000, 2}, {10309, 2500, 2}, {22050, 777, 5}, {11025, 999, 3}, {22050, 1024, 0}}},
        PlanCase{"ShorterThanOneBlock", {44100, 1, kWav16, 1000}, {{10309, 100, 0}}},
        // The first three blocks are decoded when the file is opened.
        PlanCase{"EndsInTheBlocksDecodedAtOpen", {44100, 1, kWav16, 10000}, {{10309, 1024, 0}}},
        PlanCase{
            "EndsWithTheBlocksDecodedAtOpen", {44100, 1, kWavFloat, 3 * 4096}, {{44100, 4096, 1}, {10309, 1024, 0}}},
        PlanCase{
            "OneFramePastTheBlocksDecodedAtOpen", {44100, 1, kWav16, 3 * 4096 + 1}, {{10309, 2000, 1}, {44100, 1, 0}}},
        PlanCase{"ShorterThanOneBlockAtItsRate", {8000, 1, kWav16, 1000}, {{8000, 64, 0}, {10309, 64, 0}}},
        PlanCase{"EmptyFile", {44100, 1, kWav16, 0}, {{10309, 100, 2}, {44100, 100, 2}}},
        PlanCase{"TruncatedWav", {44100, 1, kWav16, 3 * 44100, 0.6}, {{10309, 512, 0}, {22050, 512, 0}}},
        PlanCase{"TruncatedFlac", {44100, 1, kFlac16, 3 * 44100, 0.6}, {{10309, 512, 0}, {44100, 512, 0}}},
        PlanCase{"ZeroRateAndEmptyReads",
                 {44100, 1, kWav16, 44100},
                 {{0, 100, 2}, {10309, 0, 1}, {22050, 0, 1}, {10309, 1024, 0}}},
        // What the source was told to expect before its first read changes nothing it gives.
        PlanCase{"ExpectedTheRateItIsRead", {44100, 1, kWav16, 3 * 44100}, {{10309, 0, 3, true}, {10309, 1024, 0}}},
        PlanCase{"ExpectedAnotherRate",
                 {44100, 1, kWavFloat, 3 * 44100},
                 {{22050, 0, 1, true}, {8000, 0, 1, true}, {10309, 1024, 0}}},
        PlanCase{"ExpectedTheFilesRate", {44100, 1, kWav16, 3 * 44100}, {{44100, 0, 1, true}, {10309, 1000, 0}}},
        PlanCase{"ExpectedAnEmptyFile", {44100, 1, kWav16, 0}, {{10309, 0, 1, true}, {10309, 100, 2}}},
        PlanCase{"ExpectedAfterReading",
                 {44100, 1, kWav16, 3 * 44100},
                 {{10309, 1024, 3}, {22050, 0, 1, true}, {10309, 1024, 0}}},
        PlanCase{"ExpectedAtRateZero", {44100, 1, kWav16, 44100}, {{0, 0, 1, true}, {10309, 1024, 0}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A change of rate after every count of samples around the places where a step's output ends
// (the first converted block gives about 900 samples at 10309 Hz, each after it about 957; a
// block at the file's rate is 4096 samples) lands once just before, once at and once just after
// each of them.
struct SweepCase {
    const char* name;
    unsigned firstRate;
    std::size_t fromCount;
    std::size_t toCount;
    unsigned secondRate;
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c) { return out << c.name; }

class AheadAsInLineAtEveryChange : public ::testing::TestWithParam<SweepCase> {};

TEST_P(AheadAsInLineAtEveryChange, GivesTheSameReads) {
    const SweepCase& c = GetParam();
    TempDir dir;
    const std::string path = writeFile(dir, "in.flac", {44100, 1, kFlac16, 44100});
    for (std::size_t count = c.fromCount; count <= c.toCount; ++count)
        expectSame(path, {{c.firstRate, count, 1}, {c.secondRate, 1000, 0}},
                   std::string(c.name) + " after " + std::to_string(count));
}

INSTANTIATE_TEST_SUITE_P(Counts, AheadAsInLineAtEveryChange,
                         ::testing::Values(SweepCase{"AroundTheFirstConvertedBlocks", 10309, 820, 2000, 22050},
                                           SweepCase{"ToTheFilesRate", 10309, 880, 960, 44100},
                                           SweepCase{"FromTheFilesRate", 44100, 4090, 4100, 10309},
                                           SweepCase{"AroundTheEnd", 10309, 10290, 10330, 8000}),
                         [](const auto& test) { return std::string(test.param.name); });

// The source goes while its worker is in the middle of the file, or waits with the most it may
// make ahead, or has not been asked for anything yet.
struct DropCase {
    const char* name;
    std::size_t samplesRead;
    unsigned rate;
    bool expected = false;  // told the rate first
};

std::ostream& operator<<(std::ostream& out, const DropCase& c) { return out << c.name; }

class DestroyedAhead : public ::testing::TestWithParam<DropCase> {};

TEST_P(DestroyedAhead, StopsItsWorker) {
    const DropCase& c = GetParam();
    TempDir dir;
    const std::string path = writeFile(dir, "long.wav", {44100, 1, kWav16, 20 * 44100});
    for (int round = 0; round < 20; ++round) {
        OpenedSource opened = FileSource::open(path, FileSource::Decoding::Ahead);
        ASSERT_TRUE(opened);
        std::vector<float> buffer(c.samplesRead);
        if (c.expected) opened.source->start(c.rate);
        if (c.samplesRead > 0) {
            EXPECT_EQ(opened.source->read(buffer.data(), buffer.size(), c.rate), buffer.size());
        }
        EXPECT_FALSE(opened.source->ended());
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, DestroyedAhead,
                         ::testing::Values(DropCase{"BeforeAnyRead", 0, 10309},
                                           DropCase{"ToldTheRateButNeverRead", 0, 10309, true},
                                           DropCase{"AfterTheFirstRead", 1, 10309}, DropCase{"MidFile", 30000, 10309},
                                           DropCase{"MidFileAtTheFilesRate", 100000, 44100}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace host
