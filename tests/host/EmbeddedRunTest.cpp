// The run inside another program: its frames are the log's and its notes the notes', for a file
// and for the same samples held in memory; runs on several threads at once give what each gives
// alone; what cannot be run says why, with the kind of failure.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "host/SoundFileFixtures.h"
#include "host/embed/EmbeddedRun.h"
#include "host/sources/ArraySource.h"

namespace host {
namespace {

using Failure = EmbeddedResult::Failure;

// Each frequency becomes a sine of amplitude 0.5 lasting 0.6 s: at 11025 Hz that is 11025 * 6 / 10
// = 6615 samples. The index starts again at 0 for each note, so a note begins at phase zero and
// follows the one before with no silence between them.
std::vector<float> notesOf(const std::vector<double>& frequencies, unsigned rate) {
    std::vector<float> samples;
    for (const double f : frequencies)
        for (unsigned i = 0; i < rate * 6 / 10; ++i)
            samples.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * f * i / rate)));
    return samples;
}

EmbeddedInput floats(const std::vector<float>& samples, unsigned rate) {
    EmbeddedInput input;
    input.kind = EmbeddedInput::Kind::Floats;
    input.floats = samples;
    input.rate = rate;
    return input;
}

// Runs over the samples of those notes.
EmbeddedResult runOver(const std::vector<double>& frequencies, const std::vector<std::string>& settings = {}) {
    // A named local, so the samples last until runEmbedded has returned.
    const std::vector<float> samples = notesOf(frequencies, 11025);
    return runEmbedded(floats(samples, 11025), settings);
}

// Compares with == and no tolerance, so two runs must agree exactly, and a NaN would differ even
// from itself. This four-iterator form of std::equal also returns false when the lengths differ.
bool sameFrames(const std::vector<EmbeddedFrame>& a, const std::vector<EmbeddedFrame>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const EmbeddedFrame& x, const EmbeddedFrame& y) {
        return x.frame == y.frame && x.time == y.time && x.peak == y.peak && x.gain == y.gain &&
               x.frequency == y.frequency && x.note == y.note && x.midi == y.midi && x.name == y.name &&
               x.cents == y.cents && x.tolerance == y.tolerance && x.inRange == y.inRange && x.machine == y.machine;
    });
}

TEST(EmbeddedRun, SamplesInMemoryAreTheSameSamplesInAWavFile) {
    const testing::TempDir dir;
    const std::vector<float> samples = notesOf({261.63, 329.63, 392.0}, 22050);
    const std::string bytes = wavFileBytes(samples, 22050);
    const std::string path = dir.file("notes.wav");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing writes out what the stream still buffers; without it the run below could find the
    // file cut short.
    std::fclose(file);

    EmbeddedInput fromFile;
    fromFile.path = path;
    const EmbeddedResult a = runEmbedded(fromFile, {});
    const EmbeddedResult b = runEmbedded(floats(samples, 22050), {});
    ASSERT_EQ(a.failure, Failure::None) << a.error;
    EXPECT_TRUE(sameFrames(a.frames, b.frames));
    // Stops the test before notes[2] is indexed if there are fewer than three notes.
    ASSERT_EQ(b.notes.size(), 3u);
    EXPECT_EQ(b.notes[0].name, "C4");
    EXPECT_EQ(b.notes[2].name, "G4");
    EXPECT_EQ(b.frames.front().frame, 1);
    EXPECT_LT(b.frames.front().time, 0.0);  // heard during the start-up
}

TEST(EmbeddedRun, RunsOnThreadsAtOnceGiveWhatEachGivesAlone) {
    // The phrases last from 0.6 s (one note) to 1.8 s (three), so the runs differ in length and in
    // result, and one mixed up with another would show.
    const std::vector<std::vector<double>> phrases = {{220.0, 440.0}, {330.0}, {523.25, 659.26, 784.0}, {110.0}};
    std::vector<EmbeddedResult> alone;
    for (const auto& phrase : phrases) alone.push_back(runOver(phrase));
    // Sized before the threads start: each thread then writes to its own element, which needs no
    // lock, and the vector does not move its elements while they run.
    std::vector<EmbeddedResult> together(phrases.size());
    std::vector<std::thread> threads;
    // i is captured by value, since the loop changes it while the threads run; phrases and
    // together are captured by reference and outlive the join below.
    for (std::size_t i = 0; i < phrases.size(); ++i)
        threads.emplace_back([&, i] { together[i] = runOver(phrases[i]); });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        EXPECT_TRUE(sameFrames(alone[i].frames, together[i].frames)) << i;
        EXPECT_EQ(alone[i].notes.size(), together[i].notes.size()) << i;
    }
}

TEST(EmbeddedRun, ARunnerThreadAndFramesAloneGiveTheSameFrames) {
    const std::vector<float> samples = notesOf({220.0, 330.0}, 11025);
    const EmbeddedResult here = runEmbedded(floats(samples, 11025), {});
    RunnerThread runner;
    // The second round shows that a runner can take another run once one is done.
    for (int round = 0; round < 2; ++round) {
        const EmbeddedResult there = runEmbedded(floats(samples, 11025), {}, &runner);
        EXPECT_TRUE(sameFrames(here.frames, there.frames));
        EXPECT_EQ(here.notes.size(), there.notes.size());
    }
    EmbeddedInput framesOnly = floats(samples, 11025);
    framesOnly.wantNotes = false;
    const EmbeddedResult frames = runEmbedded(framesOnly, {}, &runner);
    EXPECT_TRUE(sameFrames(here.frames, frames.frames));
    EXPECT_TRUE(frames.notes.empty());
}

TEST(EmbeddedRun, ARunnerThreadGivesBackWhatItsJobThrew) {
    RunnerThread runner;
    // run passes the job's exception on to its caller, and the runner still takes the next job.
    // ran is a plain int read straight after run returns, so run must come back only once the job
    // has finished.
    EXPECT_THROW(runner.run([] { throw std::runtime_error("no"); }), std::runtime_error);
    int ran = 0;
    runner.run([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
}

TEST(EmbeddedRun, SettingsAreReadAsSetLinesAndWhatIsNotTakenIsSaid) {
    const EmbeddedResult plain = runOver({440.0});
    // With the reference lowered to 430 Hz, a 440 Hz tone lies 1200 * log2(440 / 430), about 39.8
    // cents, above it; the bound of 30 leaves room for how finely the pitch is measured.
    const EmbeddedResult sharp = runOver({440.0}, {"STANDARDPITCH=430"});
    ASSERT_FALSE(sharp.notes.empty());
    EXPECT_EQ(plain.notes.front().cents, 0.0);
    EXPECT_GT(sharp.notes.front().cents, 30.0);
    EXPECT_TRUE(sharp.warnings.empty());
    const EmbeddedResult odd = runOver({440.0}, {"NOSUCHKEY=1"});
    ASSERT_EQ(odd.warnings.size(), 1u);
    EXPECT_EQ(odd.warnings[0], "--set NOSUCHKEY=1: no setting is called NOSUCHKEY; the line is ignored");
}

TEST(EmbeddedRun, WhatCannotBeRunSaysWhy) {
    const testing::TempDir dir;
    // error is a part to be found in the message, not necessarily all of it: the folder case gives
    // only the opening words, the missing file the whole line.
    struct Case {
        EmbeddedInput input;
        std::vector<std::string> settings;
        Failure failure;
        std::string error;
    };
    EmbeddedInput missing;
    missing.path = dir.file("missing.wav");
    EmbeddedInput folder;
    folder.path = dir.path().string();
    const std::vector<float> two = {0.0f, 0.1f};
    const std::vector<Case> cases = {
        {missing,
         {},
         Failure::NoSuchFile,
         "cannot open audio file \"" + missing.path + "\": No such file or directory"},
        {folder, {}, Failure::CannotRead, "cannot open audio file"},
        {floats(two, 8000), {"DATADIR=a\nb"}, Failure::BadValue, "holds a line end"},
    };
    for (const Case& c : cases) {
        const EmbeddedResult result = runEmbedded(c.input, c.settings);
        EXPECT_EQ(result.failure, c.failure) << c.error;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_TRUE(result.frames.empty());
    }
}

}  // namespace
}  // namespace host
