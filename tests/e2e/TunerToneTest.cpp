// The real program, headless, on tones and silence: what its log says it showed.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "E2eSupport.h"
#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

// Machine seconds per run: start-up with the timer calibration takes about 1.1 s, then ten
// frames a second.
constexpr double kSeconds = 2.5;

struct ToneCase {
    const char* tone;
    int note;
    const char* name;
    int cents;
    const char* range;
    double centsOff;  // how far a frame's frequency may be from the tone's
};

double centsBetween(double frequency, double reference) { return 1200.0 * std::log2(frequency / reference); }

class ToneTable : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTable, GivesItsNoteAndDeviation) {
    const ToneCase& c = GetParam();
    WorkDir dir;
    const ProgramRun run = runHeadless(dir, std::string("tone:") + c.tone, kSeconds);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    // The first block was captured during start-up, before the tone began; every later one
    // hears the steady tone.
    EXPECT_EQ(frames[0].note, -1);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const LogLine& f = frames[i];
        EXPECT_EQ(f.note, c.note) << "frame " << f.frame;
        EXPECT_EQ(f.name, c.name) << "frame " << f.frame;
        EXPECT_NEAR(f.cents, c.cents, std::max(2.0, c.centsOff)) << "frame " << f.frame;
        EXPECT_EQ(f.range, c.range) << "frame " << f.frame;
        // The estimator's own accuracy: the measured rate adds nothing to speak of.
        EXPECT_NEAR(centsBetween(f.frequency, std::atof(c.tone)), 0.0, c.centsOff) << "frame " << f.frame;
        EXPECT_EQ(f.peak, 64);  // a tone at half scale
        EXPECT_EQ(f.gain, 128.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneTable,
                         // The lowest A is below the range, and at 2.7 Hz a bin the estimator wobbles by a few cents.
                         ::testing::Values(ToneCase{"27.5", 10, "A0", 0, "out", 4},
                                           ToneCase{"110", 34, "A2", 0, "ok", 1},
                                           ToneCase{"261.63", 49, "C4", 0, "ok", 1},
                                           ToneCase{"440", 58, "A4", 0, "ok", 1},
                                           ToneCase{"445", 58, "A4", 20, "ok", 1},
                                           ToneCase{"452.9", 59, "A#4", -50, "ok", 1},  // just above the quarter tone
                                           ToneCase{"1000", 72, "B5", 21, "ok", 1},
                                           // Close below the card's Nyquist limit the 8-bit converter's noise makes
                                           // hundreds of faint peaks below the tone; every frame must still read it.
                                           ToneCase{"4186", 97, "C8", 0, "ok", 1}));

// Pure tones over the range read in tune with the measured rate: no bias from the measurement.
TEST(Tuner, PureTonesReadWithoutBias) {
    double sum = 0.0;
    int tones = 0;
    for (const double hz : {55.0, 98.0, 146.83, 220.0, 329.63, 523.25, 880.0, 1396.9, 2093.0, 3000.0}) {
        WorkDir dir;
        ASSERT_EQ(runHeadless(dir, "tone:" + std::to_string(hz), 4.0).exitCode, 0);
        std::vector<double> errors;
        for (const LogLine& f : loggedFrames(dir))
            if (f.frame > 1) errors.push_back(centsBetween(f.frequency, hz));
        ASSERT_GE(errors.size(), 20u);
        std::nth_element(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2), errors.end());
        const double median = errors[errors.size() / 2];
        EXPECT_NEAR(median, 0.0, hz < 60 ? 4.0 : 1.0) << hz << " Hz";
        if (hz >= 60) {
            sum += median;
            ++tones;
        }
    }
    EXPECT_NEAR(sum / tones, 0.0, 0.25) << "mean error of the tones' median readings, cents";
}

// A sound already loud when the tuner starts does not upset it: the first analysed frame reads
// it right, and silence after it is silence.
TEST(Tuner, ALoudStartReadsRightFromTheFirstFrameAndSilenceAfterItIsSilence) {
    WorkDir dir;
    const ProgramRun loud = runHeadless(dir, "tone:1760:0.95", kSeconds);
    ASSERT_EQ(loud.exitCode, 0) << loud.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].name, "A6") << "frame " << frames[i].frame;
        EXPECT_NEAR(centsBetween(frames[i].frequency, 1760.0), 0.0, 1.0) << "frame " << frames[i].frame;
    }

    CardSound().tone(1760.0, 121.0, 0.5).silence(1.0).write(dir.file("loud.wav"));
    ASSERT_EQ(runHeadless(dir, dir.file("loud.wav"), kSeconds).exitCode, 0);
    int silent = 0;
    for (const LogLine& f : loggedFrames(dir)) {
        if (f.peak != 0) continue;
        ++silent;
        EXPECT_EQ(f.note, -1) << "frame " << f.frame;
        EXPECT_EQ(f.range, "out") << "frame " << f.frame;
    }
    EXPECT_GE(silent, 8);
}

TEST(Tuner, SilenceHasNoNoteAndIsOutOfRange) {
    WorkDir dir;
    const ProgramRun run = runHeadless(dir, "silence", kSeconds);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    for (const LogLine& f : frames) {
        EXPECT_EQ(f.note, -1);
        EXPECT_EQ(f.name, "-");
        EXPECT_EQ(f.frequency, 0.0);
        EXPECT_EQ(f.peak, 0);
        EXPECT_EQ(f.range, "out");
    }
}

// The time of a frame is where its block begins in the input: the tone is heard from the first
// block the program asks for, the block before it was heard during start-up.
TEST(Tuner, TheLogHasItsHeaderAndGivesEachBlocksPlaceInTheInput) {
    WorkDir dir;
    ASSERT_EQ(runHeadless(dir, "tone:440", kSeconds).exitCode, 0);
    const std::string log = dir.read("frames.log");
    EXPECT_EQ(
        log.rfind("# frame\ttime\tpeak\tgain\tfrequency\tnote\tmidi\tname\tcents\ttolerance\trange\tmachine\n", 0), 0u);
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].frame, static_cast<long>(i + 1));
    // The rate measurement's 8192 samples at 10309 per second.
    EXPECT_NEAR(frames[0].time, -8192.0 / 10309.0, 0.0015);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.3f", static_cast<double>(i - 1) * 1024.0 / 10309.0);
        EXPECT_EQ(frames[i].time, std::atof(expected)) << "frame " << frames[i].frame;
        EXPECT_NEAR(frames[i].machine - frames[i - 1].machine, 1024.0 / 10309.0, 0.0015);
    }
    // Before the first analysed block there is no reading at all.
    EXPECT_EQ(frames[0].tolerance, 0);
}

// With the log on standard output, the program's console lines go to standard error, so that a
// pipe gets the log alone: `koravel --headless song.wav --log=- | cut -f5`.
TEST(Tuner, TheLogOnStandardOutputIsAloneThereAndTheConsoleLinesGoToStandardError) {
    WorkDir dir;
    const ProgramRun run = runProgram(dir, {"--headless", "--input=tone:440", "--seconds=1.5", "--log=-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(consoleLines(run.err), (std::vector<std::string>{"KORAVEL 1.03", "", "Wait while calibrating timers"}));
    std::istringstream out(run.out);
    std::string first;
    std::getline(out, first);
    EXPECT_TRUE(first.starts_with("# frame\t")) << first;
    EXPECT_EQ(parseLog(run.out).size() + 1, static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')));
    EXPECT_GE(parseLog(run.out).size(), 3u);
}

TEST(Tuner, AStandardPitchOf442MovesTheA) {
    WorkDir dir;
    dir.write("KORAVEL.INI", "STANDARDPITCH=442\n");
    ASSERT_EQ(runHeadless(dir, "tone:442", kSeconds).exitCode, 0);
    const std::vector<LogLine> at442 = loggedFrames(dir);
    ASSERT_GE(at442.size(), 10u);
    EXPECT_EQ(at442.back().note, 58);
    EXPECT_NEAR(at442.back().cents, 0, 1);

    // 440 Hz is now 8 cents flat of the A.
    ASSERT_EQ(runHeadless(dir, "tone:440", kSeconds).exitCode, 0);
    const std::vector<LogLine> at440 = loggedFrames(dir);
    EXPECT_EQ(at440.back().note, 58);
    EXPECT_NEAR(at440.back().cents, -8, 1);
}

TEST(Tuner, AnUncalibratedRateComesFromTheCardAndTheCorrection) {
    WorkDir dir;
    // 1 000 000 div 22050 = 45 microseconds a sample: 22222 samples per second.
    dir.write("KORAVEL.INI", "SAMPLERATE=22050\nCALIBRATE=OFF\n");
    const ProgramRun plain = runHeadless(dir, "tone:440", kSeconds, {"--record=" + dir.file("heard.wav")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(consoleLines(plain.out), (std::vector<std::string>{"KORAVEL 1.03"}));
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    EXPECT_NEAR(frames[2].time - frames[1].time, 1024.0 / 22222.0, 0.0015);
    EXPECT_EQ(frames[1].time, 0.0);
    EXPECT_EQ(frames.back().note, 58);
    EXPECT_NEAR(frames.back().frequency, 440.0, 0.2);

    // The recording holds every analysed block at the rounded effective rate.
    SF_INFO info{};
    SNDFILE* wav = sf_open(dir.file("heard.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(wav, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 22222);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(frames.size() * 1024));
    sf_close(wav);

    // A correction of +100 cents reads every frequency a semitone higher.
    dir.write("KORAVEL.INI", "SAMPLERATE=22050\nCALIBRATE=OFF\nMANUALCORRECTION=100\n");
    ASSERT_EQ(runHeadless(dir, "tone:440", kSeconds).exitCode, 0);
    const std::vector<LogLine> corrected = loggedFrames(dir);
    ASSERT_GE(corrected.size(), 10u);
    EXPECT_NEAR(corrected.back().frequency, frames.back().frequency * std::pow(2.0, 1.0 / 12.0), 0.01);
    EXPECT_EQ(corrected.back().note, 59);
}

TEST(Tuner, WithoutACardItSaysSoAndEndsWithOne) {
    WorkDir dir;
    const ProgramRun run = runProgram(dir, {"--headless", "--input=silence", "--card=none", "--seconds=2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(consoleLines(run.out), (std::vector<std::string>{"SoundBlaster is not detected."}));
}

TEST(Tuner, EscQuitsWithZero) {
    WorkDir dir;
    dir.write("script.txt", "at 2 key Esc\n");
    const ProgramRun run = runProgram(dir, {"--headless", "--input=silence", "--script=" + dir.file("script.txt"),
                                            "--log=" + dir.file("frames.log")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(frames.back().machine, 2.0, 0.15);
}

}  // namespace
}  // namespace e2e
