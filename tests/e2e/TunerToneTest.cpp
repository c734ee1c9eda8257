// The real program, headless, on tones and silence: what its log says it showed.
#include <sndfile.h>

#include <cmath>

#include <gtest/gtest.h>

#include "E2eSupport.h"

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
};

class ToneTable : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTable, GivesItsNoteAndDeviation) {
    const ToneCase& c = GetParam();
    WorkDir dir;
    const ProgramRun run = runHeadless(dir, std::string("tone:") + c.tone, kSeconds);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    // The first block was captured during start-up; every later one hears the steady tone.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const LogLine& f = frames[i];
        EXPECT_EQ(f.note, c.note) << "frame " << f.frame;
        EXPECT_EQ(f.name, c.name) << "frame " << f.frame;
        // The estimator's accuracy, with the measured rate's own small error.
        EXPECT_NEAR(f.cents, c.cents, 2) << "frame " << f.frame;
        EXPECT_EQ(f.range, c.range) << "frame " << f.frame;
        EXPECT_NEAR(f.frequency, std::atof(c.tone), std::atof(c.tone) * 0.001) << "frame " << f.frame;
        EXPECT_EQ(f.peak, 64);  // a tone at half scale
        EXPECT_EQ(f.gain, 128.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, ToneTable,
    ::testing::Values(ToneCase{"27.5", 10, "A0", 0, "out"},  // the lowest A is below the range
                      ToneCase{"110", 34, "A2", 0, "ok"}, ToneCase{"261.63", 49, "C4", 0, "ok"},
                      ToneCase{"440", 58, "A4", 0, "ok"}, ToneCase{"445", 58, "A4", 20, "ok"},
                      ToneCase{"452.9", 59, "A#4", -50, "ok"},  // just above the quarter tone
                      ToneCase{"1000", 72, "B5", 21, "ok"}, // Close below the card's Nyquist limit the 8-bit converter's noise makes hundreds of faint
                      // peaks below the tone; every frame must still read it.
                      ToneCase{"4186", 97, "C8", 0, "ok"}));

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

TEST(Tuner, TheLogHasItsHeaderAndCountsFramesOneBlockApart) {
    WorkDir dir;
    ASSERT_EQ(runHeadless(dir, "tone:440", kSeconds).exitCode, 0);
    const std::string log = dir.read("frames.log");
    EXPECT_EQ(log.rfind("# frame\ttime\tpeak\tgain\tfrequency\tnote\tname\tcents\ttolerance\trange\n", 0), 0u);
    const std::vector<LogLine> frames = loggedFrames(dir);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].frame, static_cast<long>(i + 1));
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i].time - frames[i - 1].time, 1024.0 / 10309.0, 0.0015);
}

TEST(Tuner, TheConsoleLinesComeBeforeTheLogOnStandardOutput) {
    WorkDir dir;
    const ProgramRun run =
        runProgram(dir, {"--headless", "--input=tone:440", "--seconds=1.5", "--log=-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(consoleLines(run.out), (std::vector<std::string>{"KORAVEL 1.03", "", "Wait while calibrating timers"}));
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
    const ProgramRun run =
        runProgram(dir, {"--headless", "--input=silence", "--script=" + dir.file("script.txt"), "--log=" + dir.file("frames.log")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(frames.back().time, 2.0, 0.15);
}

}  // namespace
}  // namespace e2e
