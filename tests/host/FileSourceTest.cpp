/*
 * Checks that audio files come out as one channel of float samples at whatever rate the reader
 * asks for. Each test writes a file into a temporary directory, opens it and compares what it
 * reads with the values written or with values worked out from the sine that was stored. Reads at
 * the file's own rate can be held to exact values, while resampled ones are judged by length,
 * pitch or a tolerance. Tests that expect a source go through openOrFail; those where opening may
 * or must fail call FileSource::open themselves and look at the error text. A source moves forward
 * with each read, so the order of reads within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "AudioTestSupport.h"
#include "SoundFileFixtures.h"
#include "host/sources/FileSource.h"

namespace host {
namespace {

using testing::readAll;
using testing::readSome;
using testing::TempDir;
using testing::zeroCrossingFrequency;

// An ASSERT cannot be used in a function that returns a value, so a failed open is recorded with
// its error text and the source is handed over as it is. The calling test goes on running.
std::unique_ptr<machine::AudioSource> openOrFail(const std::string& path) {
    OpenedSource opened = FileSource::open(path);
    EXPECT_TRUE(opened) << opened.error;
    return std::move(opened.source);
}

// Compares bytes, not values: 0.0f and -0.0f are equal to == but differ here. The sizes are
// compared first, so memcmp stays within both vectors.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// name is also the file's name in the temporary directory, and the test's name is cut from it.
struct PassCase {
    const char* name;
    int format;
};

// gtest prints the parameter of a failing test through this; without it, it would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const PassCase& c) { return out << c.name; }

class EqualRate : public ::testing::TestWithParam<PassCase> {};

TEST_P(EqualRate, PassesEverySampleThroughUnchanged) {
    TempDir dir;
    const std::string path = dir.file(GetParam().name);
    const auto values = testing::allShortValues();
    ASSERT_TRUE(testing::writeShorts(path, GetParam().format, 22050, 1, values));
    std::vector<float> expected;
    // Dividing by 32768, a power of two, is exact in a float, which is why the result can be
    // compared bit for bit. -32768 becomes -1.0, and 32767 becomes just under 1.
    for (const short v : values) expected.push_back(static_cast<float>(v) / 32768.0f);

    auto source = openOrFail(path);
    const auto got = readAll(*source, 22050, 1000);
    EXPECT_TRUE(sameBits(got, expected));
    EXPECT_TRUE(source->ended());
}

// gtest takes only letters, digits and underscores in a test's name, so substr(6) drops "pcm16."
// and leaves "wav" or "flac".
INSTANTIATE_TEST_SUITE_P(Formats, EqualRate,
                         ::testing::Values(PassCase{"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                           PassCase{"pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}),
                         [](const auto& test) { return std::string(test.param.name).substr(6); });

// A file is read in large pieces of the source's own; a pipe, which cannot be read ahead or
// gone back in, as libsndfile reads it. Both give the same samples.
TEST(FileSource, AWavThroughAPipeGivesWhatTheFileGives) {
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    ASSERT_TRUE(testing::writeShorts(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, testing::allShortValues()));
    const auto fromFile = readAll(*openOrFail(path), 22050, 1000);

    const std::string pipe = dir.file("pipe.wav");
    // Mode 0600 lets the owner both read and write the pipe, as this process does from its two
    // ends.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe blocks until its other end is opened too, so the writer needs a thread of its
    // own; on a single thread the first open would wait for ever.
    std::thread writer([&] {
        std::ifstream in(path, std::ios::binary);
        std::ofstream out(pipe, std::ios::binary);
        out << in.rdbuf();
    });
    auto source = openOrFail(pipe);
    // The source is tested here, with no ASSERT, because a return before the join below would
    // destroy a thread that is still joinable, and that ends the whole program.
    const auto fromPipe = source ? readAll(*source, 22050, 1000) : std::vector<float>{};
    writer.join();
    // Going from 11025 to 22050 Hz gives two samples for each one read, so this bound holds only
    // if some 65000 samples of the file were used.
    EXPECT_GT(fromFile.size(), 130000u);
    EXPECT_TRUE(sameBits(fromPipe, fromFile));
}

TEST(FileSource, FloatSamplesPassThroughBitForBit) {
    TempDir dir;
    const std::string path = dir.file("float.wav");
    // Values that a detour through 16 bits or any arithmetic on the way would spoil: a negative
    // zero, a number far below one 16-bit step, and the largest float below 1.
    std::vector<float> values{0.0f, -0.0f, 1e-30f, 0.1f, -0.333333f, 0.99999994f, -1.0f, 0.5f};
    for (int i = 0; i < 5000; ++i) values.push_back(static_cast<float>(std::sin(i * 0.001)) / 3.0f);
    ASSERT_TRUE(testing::writeFloats(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 11025, 1, values));
    auto source = openOrFail(path);
    EXPECT_TRUE(sameBits(readAll(*source, 11025, 333), values));
}

TEST(FileSource, StereoIsTheMeanOfItsChannels) {
    TempDir dir;
    const std::string path = dir.file("stereo.wav");
    // Interleaved pairs, left then right: (0.5 + 0.25) / 2 = 0.375, (-1 + 1) / 2 = 0, (0.125 -
    // 0.5) / 2 = -0.1875. These inputs and means are exact in binary, so the comparison needs no
    // tolerance.
    const std::vector<float> frames{0.5f, 0.25f, -1.0f, 1.0f, 0.125f, -0.5f, 0.75f, 0.75f};
    ASSERT_TRUE(testing::writeFloats(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 2, frames));
    auto source = openOrFail(path);
    const std::vector<float> expected{0.375f, 0.0f, -0.1875f, 0.75f};
    EXPECT_EQ(readAll(*source, 8000), expected);
}

// frequency must stay below half of both rates, or the tone could not survive the conversion.
struct RateCase {
    unsigned fileRate;
    unsigned askedRate;
    double frequency;
};

std::ostream& operator<<(std::ostream& out, const RateCase& c) { return out << c.fileRate << " to " << c.askedRate; }

class OtherRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(OtherRate, ResamplesToTheRightLengthAndPitch) {
    const auto [fileRate, askedRate, frequency] = GetParam();
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    const std::size_t frames = fileRate * 2;
    ASSERT_TRUE(testing::writeFloats(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, static_cast<int>(fileRate), 1,
                                     testing::sine(frequency, fileRate, frames)));
    auto source = openOrFail(path);
    const auto got = readAll(*source, askedRate, 1000);
    EXPECT_TRUE(source->ended());
    // Two seconds at the asked rate: 88200 frames at 44100 Hz become 88200 * 11025 / 44100 = 22050
    // samples. The two samples of slack allow for rounding at the ends.
    const double expectedLength = static_cast<double>(frames) * askedRate / fileRate;
    EXPECT_NEAR(static_cast<double>(got.size()), expectedLength, 2.0);
    // Away from the edges, where the filter starts and stops.
    const std::vector<float> middle(got.begin() + 1000, got.end() - 1000);
    // The tolerance is one part in ten thousand: 0.1 Hz for the 1000 Hz tone, 0.03 Hz for the 300
    // Hz one.
    EXPECT_NEAR(zeroCrossingFrequency(middle, askedRate), frequency, frequency * 1e-4);
}

// One rate a whole fraction of the file's (44100 / 4), one in no simple ratio to it (48000 to
// 11111), and one above it.
INSTANTIATE_TEST_SUITE_P(Rates, OtherRate,
                         ::testing::Values(RateCase{44100, 11025, 1000.0}, RateCase{48000, 11111, 440.0},
                                           RateCase{8000, 22050, 300.0}));

TEST(FileSource, AChangeOfRateLosesNoSound) {
    TempDir dir;
    const std::string path = dir.file("long.wav");
    const unsigned fileRate = 44100;
    // Half a cycle over every second, so each whole second starts at a zero crossing, where a
    // sample lost or repeated shows most.
    const double frequency = 500.5;
    const double amplitude = 0.5;
    ASSERT_TRUE(testing::writeFloats(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, fileRate, 1,
                                     testing::sine(frequency, fileRate, 3 * fileRate, amplitude)));
    // Takes the time from the start of the file, whatever rate a sample was read at, so the same
    // formula serves all the parts.
    const auto expectedAt = [&](double seconds) {
        return amplitude * std::sin(2.0 * std::numbers::pi * frequency * seconds);
    };
    auto source = openOrFail(path);
    // A second resampled, a second at the file's own rate, the rest resampled again.
    const auto first = readSome(*source, 11025, 11025);
    // This must begin with the sample at exactly 1.0 s, even if the conversion before it has
    // already taken in input from beyond that point.
    const auto second = readSome(*source, 44100, 44100);
    const auto third = readAll(*source, 22050, 777);
    EXPECT_EQ(first.size(), 11025u);
    EXPECT_EQ(second.size(), 44100u);
    // The file holds three seconds and two are gone, so one second is left: 22050 samples at this
    // rate.
    EXPECT_NEAR(static_cast<double>(third.size()), 22050.0, 4.0);
    EXPECT_TRUE(source->ended());
    // One sample off at 44100 Hz would be 0.036 away.
    for (const std::size_t i : {0u, 1u, 2u, 100u})
        EXPECT_NEAR(second[i], expectedAt(1.0 + static_cast<double>(i) / 44100.0), 0.02) << i;
    // These lie 0.1 s and 0.5 s into the third second. At 2.1 s the wave is 0.05 of a cycle past a
    // zero crossing, where one sample off at 22050 Hz would change the value by about 0.07; at 2.5
    // s it stands on its peak, which checks the amplitude.
    for (const std::size_t i : {2205u, 11025u})
        EXPECT_NEAR(third[i], expectedAt(2.0 + static_cast<double>(i) / 22050.0), 0.02) << i;
}

// Far into a file the source has moved what it keeps of the input more than once; a change of
// rate there still takes up exactly where the card left off.
TEST(FileSource, AChangeOfRateLongIntoTheFileLosesNoSound) {
    TempDir dir;
    const std::string path = dir.file("longer.wav");
    const unsigned fileRate = 44100;
    const double frequency = 500.5;
    const double amplitude = 0.5;
    ASSERT_TRUE(testing::writeFloats(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, fileRate, 1,
                                     testing::sine(frequency, fileRate, 12 * fileRate, amplitude)));
    const auto expectedAt = [&](double seconds) {
        return amplitude * std::sin(2.0 * std::numbers::pi * frequency * seconds);
    };
    auto source = openOrFail(path);
    // Blocks of an odd size, as the card takes them, for eight seconds.
    std::vector<float> block(1031);
    std::size_t taken = 0;
    while (taken < 8 * 11025) {
        // Cuts the last read so that exactly 8 * 11025 = 88200 samples are taken: 85 blocks of
        // 1031 make 87635, and the last read asks for the other 565. The change of rate then falls
        // at 8.0 s sharp.
        const std::size_t n = std::min(block.size(), 8 * 11025 - taken);
        // A short read must stop the test: the times expected below would no longer fit, and a
        // read that kept giving 0 would leave the loop running for ever.
        ASSERT_EQ(source->read(block.data(), n, 11025), n);
        taken += n;
    }
    // The ninth second at the file's rate, then the tenth at 22050 Hz. The file lasts twelve, so
    // neither read comes near its end and both must be full.
    const auto own = readSome(*source, 44100, 44100);
    const auto other = readSome(*source, 22050, 22050);
    ASSERT_EQ(own.size(), 44100u);
    ASSERT_EQ(other.size(), 22050u);
    // Samples 0 to 2 follow the change directly, and 44099 is the last one before the next change.
    // Both ends lie at a zero crossing, where a shift shows most.
    for (const std::size_t i : {0u, 1u, 2u, 100u, 44099u})
        EXPECT_NEAR(own[i], expectedAt(8.0 + static_cast<double>(i) / 44100.0), 0.02) << i;
    for (const std::size_t i : {2205u, 11025u})
        EXPECT_NEAR(other[i], expectedAt(9.0 + static_cast<double>(i) / 22050.0), 0.02) << i;
}

TEST(FileSource, AnEmptyFileHasEndedAtOnce) {
    TempDir dir;
    const std::string path = dir.file("empty.wav");
    ASSERT_TRUE(testing::writeFloats(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, {}));
    auto source = openOrFail(path);
    // Must hold before anything is read, so that a caller who looks at ended() first does not wait
    // for sound.
    EXPECT_TRUE(source->ended());
    std::vector<float> out(100);
    // Once at the file's own rate and once at another, as the second calls for a conversion with
    // no input at all.
    EXPECT_EQ(source->read(out.data(), out.size(), 11025), 0u);
    EXPECT_EQ(source->read(out.data(), out.size(), 22050), 0u);
    EXPECT_TRUE(source->ended());
}

// keep is the share of the whole file in bytes, header included, rounded down. The header is left
// as it was and still announces the full length.
void truncate(const std::string& path, double keep) {
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(size) * keep));
}

struct TruncatedCase {
    const char* name;
    int format;
    unsigned askedRate;
};

std::ostream& operator<<(std::ostream& out, const TruncatedCase& c) { return out << c.name << " at " << c.askedRate; }

class Truncated : public ::testing::TestWithParam<TruncatedCase> {};

TEST_P(Truncated, EndsCleanlyWhereTheDataStops) {
    const auto [name, format, askedRate] = GetParam();
    TempDir dir;
    const std::string path = dir.file(name);
    const std::size_t frames = 20000;
    ASSERT_TRUE(testing::writeFloats(path, format, 11025, 1, testing::sine(440.0, 11025, frames)));
    truncate(path, 0.5);
    OpenedSource opened = FileSource::open(path);
    if (!opened) {
        // A header cut in half is not audio any more, and says so.
        EXPECT_NE(opened.error.find("cannot decode audio file"), std::string::npos);
        return;
    }
    const auto got = readAll(*opened.source, askedRate, 512, 1'000'000);
    EXPECT_TRUE(opened.source->ended());
    // The bound is the length the uncut file would give: 20000 * 22050 / 11025 = 40000 samples in
    // the resampled case. The check after it rules out a source that opens but gives nothing.
    EXPECT_LT(got.size(), frames * askedRate / 11025);
    EXPECT_GT(got.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, Truncated,
                         ::testing::Values(TruncatedCase{"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025},
                                           TruncatedCase{"cutrate.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050},
                                           TruncatedCase{"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 11025}),
                         [](const auto& test) {
                             std::string n = test.param.name;
                             // Takes out the dot, which gtest does not allow in a test's name:
                             // "cut.wav" becomes "cutwav". The results must differ from case to
                             // case.
                             n.erase(n.find('.'), 1);
                             return n;
                         });

TEST(FileSource, ATruncatedOggEndsOrSaysItIsMalformed) {
    TempDir dir;
    const std::string path = dir.file("cut.ogg");
    ASSERT_TRUE(
        testing::writeFloats(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 11025, 1, testing::sine(440.0, 11025, 20000)));
    // libsndfile gives up on an Ogg stream without its last page; cut near the end, it opens
    // and ends. (Cut in the middle it refuses to open, and leaks a little doing so.)
    truncate(path, 0.9);
    OpenedSource opened = FileSource::open(path);
    if (!opened) {
        EXPECT_NE(opened.error.find("cannot decode audio file"), std::string::npos);
        return;
    }
    const auto got = readAll(*opened.source, 11025, 512, 1'000'000);
    EXPECT_TRUE(opened.source->ended());
    // Only an upper bound: how much can be decoded before the cut depends on where the Ogg pages
    // fall.
    EXPECT_LT(got.size(), 20000u);
}

TEST(FileSource, OggVorbisDecodes) {
    TempDir dir;
    const std::string path = dir.file("tone.ogg");
    ASSERT_TRUE(
        testing::writeFloats(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, testing::sine(440.0, 22050, 22050)));
    auto source = openOrFail(path);
    const auto got = readAll(*source, 22050);
    // Vorbis is lossy, so the samples themselves cannot be compared; the length and the pitch can.
    EXPECT_NEAR(static_cast<double>(got.size()), 22050.0, 1.0);
    EXPECT_NEAR(zeroCrossingFrequency(got, 22050), 440.0, 0.1);
}

TEST(FileSource, AMissingFileNamesItselfAndTheReason) {
    TempDir dir;
    const std::string path = dir.file("missing.wav");
    const OpenedSource opened = FileSource::open(path);
    EXPECT_FALSE(opened);
    // The whole message is compared, so a change to its wording, its quotes or the system's reason
    // has to be made here too.
    EXPECT_EQ(opened.error, "cannot open audio file \"" + path + "\": No such file or directory");
}

TEST(FileSource, ADirectoryIsNoAudioFile) {
    TempDir dir;
    const std::string path = dir.file("folder.wav");
    // On Linux a directory can be opened for reading and only the read fails, so this differs from
    // the missing file. The name ends in .wav to look like audio.
    std::filesystem::create_directory(path);
    const OpenedSource opened = FileSource::open(path);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error, "cannot open audio file \"" + path + "\": Is a directory");
}

TEST(FileSource, AHeaderWithAnImpossibleRateIsReported) {
    TempDir dir;
    const std::string path = dir.file("fast.wav");
    ASSERT_TRUE(testing::writeShorts(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, {1, 2, 3, 4}));
    {
        // The sample rate (offset 24) and byte rate (offset 28) of the canonical WAV header.
        std::fstream patch(path, std::ios::in | std::ios::out | std::ios::binary);
        // Writes the lowest byte first, as WAV stores its numbers: 50000000 is 0x02FAF080 and goes
        // out as 80 F0 FA 02. The file is opened for both reading and writing, which keeps the
        // bytes around it.
        const auto put32 = [&](std::streamoff at, std::uint32_t v) {
            patch.seekp(at);
            for (int i = 0; i < 4; ++i) patch.put(static_cast<char>(v >> (8 * i) & 0xFF));
        };
        put32(24, 50'000'000);
        // Kept in step with the rate, 50000000 frames of one 16-bit channel being 100000000 bytes
        // a second, so that the rate is the only thing wrong with the header.
        put32(28, 100'000'000);
    }
    // The stream went out of scope above, so the patched bytes are in the file by now.
    const OpenedSource opened = FileSource::open(path);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error, "cannot decode audio file \"" + path + "\": its header gives a sample rate of 50000000 Hz");
}

TEST(FileSource, GarbageIsReportedAsUndecodable) {
    TempDir dir;
    const std::string path = dir.file("garbage.wav");
    {
        std::ofstream out(path, std::ios::binary);
        // A fixed sequence starting 13, 151, 38, the same on every run, so a failure can be
        // repeated.
        for (int i = 0; i < 4000; ++i) out.put(static_cast<char>((i * 7919 + 13) % 251));
    }
    const OpenedSource opened = FileSource::open(path);
    EXPECT_FALSE(opened);
    const std::string prefix = "cannot decode audio file \"" + path + "\": ";
    ASSERT_EQ(opened.error.substr(0, prefix.size()), prefix);
    // The reason after the prefix is not spelled out here; it only has to be there and, by the
    // next check, to stay on one line.
    EXPECT_GT(opened.error.size(), prefix.size());
    EXPECT_EQ(opened.error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace host
