// The real program, headless, with BLOCKSTEP shorter than the block: a frame every step, each the
// analysis of the latest 1024 samples, dated by the block's first sample; a note is read sooner,
// and the notes of a melody are the same notes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"
#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

constexpr double kBlockSeconds = 1024.0 / kCardRate;

std::vector<LogLine> runWithStep(const WorkDir& dir, const std::string& input, double seconds, int step) {
    std::vector<std::string> extra;
    if (step != 1024) extra.push_back("--set=BLOCKSTEP=" + std::to_string(step));
    const ProgramRun run = runHeadless(dir, input, seconds, extra);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return loggedFrames(dir);
}

// Samples at the card's rate, in card units (-128..127), each as the file's v * 256.
struct Sound {
    std::vector<std::int16_t> samples;
    void silence(std::size_t n) { samples.insert(samples.end(), n, 0); }
    void tone(double frequency, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const double v = 64.0 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / kCardRate);
            samples.push_back(static_cast<std::int16_t>(std::lround(v) * 256));
        }
    }
    void write(const std::string& path) const { writeWav16(path, kCardRate, samples); }
};

class BlockStep : public ::testing::TestWithParam<int> {};

// The first frame is the block start-up left; the second the input's first block, whole; then a
// step each. Every (1024 / step)th frame from the second analyses the very block a default frame
// does, and reads it the same.
TEST_P(BlockStep, ASteadyToneIsReadEveryStepAsTheBlocksAre) {
    const int step = GetParam();
    const std::size_t perBlock = 1024 / static_cast<std::size_t>(step);
    WorkDir dir;
    const std::vector<LogLine> blocks = runWithStep(dir, "tone:440", 4.0, 1024);
    const std::vector<LogLine> steps = runWithStep(dir, "tone:440", 4.0, step);
    ASSERT_GE(blocks.size(), 20u);
    // As many frames as steps in the same machine time, give or take one block's.
    const double expected = static_cast<double>(blocks.size() - 2) * static_cast<double>(perBlock) + 2;
    EXPECT_NEAR(static_cast<double>(steps.size()), expected, static_cast<double>(perBlock));

    for (std::size_t k = 2; k < steps.size(); ++k) {
        EXPECT_NEAR(steps[k].time - steps[k - 1].time, step / static_cast<double>(kCardRate), 0.0011)
            << "frame " << steps[k].frame;
    }
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const LogLine& f = steps[k];
        EXPECT_EQ(f.name, "A4") << "frame " << f.frame;
        EXPECT_EQ(f.range, "ok") << "frame " << f.frame;
        EXPECT_LE(std::abs(f.cents), 1) << "frame " << f.frame;
        EXPECT_NEAR(f.frequency, 440.0, 0.05) << "frame " << f.frame;
    }
    std::size_t compared = 0;
    for (std::size_t j = 1; j < blocks.size() && 1 + (j - 1) * perBlock < steps.size(); ++j, ++compared) {
        const LogLine& same = steps[1 + (j - 1) * perBlock];
        EXPECT_DOUBLE_EQ(same.time, blocks[j].time) << "frame " << same.frame;
        EXPECT_DOUBLE_EQ(same.frequency, blocks[j].frequency) << "frame " << same.frame;
        EXPECT_EQ(same.cents, blocks[j].cents) << "frame " << same.frame;
    }
    EXPECT_GE(compared + 2, blocks.size());
}

// A tone that starts late in a block: the default frames read it only with the next block, a
// step's frames as soon as the latest block holds enough of it.
TEST_P(BlockStep, ANoteIsReadSooner) {
    const int step = GetParam();
    constexpr std::size_t kOnset = 10 * 1024 + 900;
    WorkDir dir;
    Sound sound;
    sound.silence(kOnset);
    sound.tone(440.0, kCardRate);
    sound.silence(4096);
    sound.write(dir.file("onset.wav"));
    const double onset = static_cast<double>(kOnset) / kCardRate;
    // The end of the first frame that reads the note, seconds after the onset.
    const auto firstRight = [&](const std::vector<LogLine>& frames) {
        for (const LogLine& f : frames)
            if (f.time + kBlockSeconds > onset && f.name == "A4" && f.range == "ok")
                return f.time + kBlockSeconds - onset;
        return 1e9;
    };
    const double blocks = firstRight(runWithStep(dir, dir.file("onset.wav"), 3.0, 1024));
    const double steps = firstRight(runWithStep(dir, dir.file("onset.wav"), 3.0, step));
    EXPECT_GT(blocks, 0.1);
    EXPECT_LT(steps, blocks - 0.03);
    EXPECT_LT(steps, 0.035 + step / static_cast<double>(kCardRate) + 0.015);
}

INSTANTIATE_TEST_SUITE_P(Steps, BlockStep, ::testing::Values(512, 256, 128),
                         [](const ::testing::TestParamInfo<int>& step) { return "step" + std::to_string(step.param); });

struct Note {
    double onset = 0.0;
    std::string name;
};

std::vector<Note> notesOf(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream fields(row);
        Note note;
        double end = 0.0;
        if (fields >> note.onset >> end >> note.name) notes.push_back(note);
    }
    return notes;
}

// The notes hear the input once, a block at a time, whatever the step, and the frames of the
// whole blocks, whose readings are those of back-to-back frames: a melody gives the very notes.
TEST(BlockStepNotes, AMelodyGivesTheNotesOfBackToBackBlocks) {
    WorkDir dir;
    Sound sound;
    sound.silence(2048);
    const std::array<double, 6> melody = {220.0, 277.18, 329.63, 440.0, 392.0, 261.63};
    for (const double frequency : melody) {
        sound.tone(frequency, kCardRate * 6 / 10);
        sound.silence(kCardRate * 15 / 100);
    }
    sound.silence(4096);
    sound.write(dir.file("melody.wav"));
    std::vector<std::string> texts;
    for (const int step : {1024, 256, 128}) {
        std::vector<std::string> args = {"--headless", "--input=" + dir.file("melody.wav"),
                                         "--notes=" + dir.file("notes.tsv")};
        if (step != 1024) args.push_back("--set=BLOCKSTEP=" + std::to_string(step));
        const ProgramRun run = runProgram(dir, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        texts.push_back(dir.read("notes.tsv"));
    }
    const std::vector<Note> notes = notesOf(texts[0]);
    const std::array<const char*, 6> names = {"A3", "C#4", "E4", "A4", "G4", "C4"};
    ASSERT_EQ(notes.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(notes[i].name, names[i]) << "note " << i + 1;
        EXPECT_NEAR(notes[i].onset, 0.2 + 0.75 * static_cast<double>(i), 0.01) << "note " << i + 1;
    }
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

// The pitch view of a melody at a step of 256: a column a step, four times as wide a line as of
// back-to-back blocks, and the ticks of the time axis a second apart (40 columns).
TEST(BlockStepScreens, AMelodyInThePitchView) {
    WorkDir dir;
    CardSound()
        .silence(0.2)
        .tone(220.0, 60.0, 0.6)
        .tone(329.63, 60.0, 0.6)
        .tone(440.0, 60.0, 0.6)
        .tone(392.0, 60.0, 0.6)
        .silence(0.3)
        .tone(261.63, 60.0, 1.0)
        .write(dir.file("melody.wav"));
    const std::string script =
        scriptLine(1.2, "click 238 337") + scriptLine(1.5, "move 560 440") + snapshotLine(4.9, dir, "melody.png");
    const ProgramRun run = runScripted(dir, dir.file("melody.wav"), script, 5.0, {"--set=BLOCKSTEP=256"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectMatchesGolden(dir.file("melody.png"), "tuner_block_step.png");
}

}  // namespace
}  // namespace e2e
