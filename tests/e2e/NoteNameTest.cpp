// The real program, headless, with NOTENAME on: the note, its octave and the cents as large
// text right of the "Hz" read-out, greyed with the other indicators when the reading is stale,
// and nothing else on the screen changed by it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

const std::string kRunButton = "238 337";
// Where the text stands on the screen with the main window where it opens (its panel is
// colour 5 there without the setting).
constexpr Box kNoteNameBox{108 + 272, 120 + 160, 108 + 404, 120 + 184};
constexpr int kPanelColour = 5;
constexpr int kTextColour = 4;
constexpr int kShadowColour = 0;
constexpr int kGreyColour = 7;

// 445 Hz (A4, 20 cents sharp) from 0.4 s to 2.9 s of the file, then silence; pictures while it
// sounds and once it has gone.
ProgramRun runOnEndingTone(const WorkDir& dir, const std::string& settings) {
    dir.write("KORAVEL.INI", settings);
    CardSound().silence(0.4).tone(445.0, 60.0, 2.5).silence(2.0).write(dir.file("ends.wav"));
    const std::string script = scriptLine(1.5, "click " + kRunButton) + scriptLine(1.8, "move 560 440") +
                               snapshotLine(4.0, dir, "tuning.png") + snapshotLine(4.6, dir, "silent.png");
    return runScripted(dir, dir.file("ends.wav"), script, 4.7, {"--settings=" + dir.file("KORAVEL.INI")});
}

TEST(NoteName, TheNoteAsLargeTextBesideTheFrequency) {
    WorkDir dir;
    const ProgramRun run = runOnEndingTone(dir, "NOTENAME = ON\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectMatchesGolden(dir.file("tuning.png"), "tuner_note_name.png");
}

TEST(NoteName, OnlyTheTextDiffersFromARunWithoutIt) {
    WorkDir on;
    WorkDir off;
    for (const auto& [dir, settings] : {std::pair{&on, "NOTENAME = yes\n"}, std::pair{&off, "NOTENAME = OFF\n"}}) {
        const ProgramRun run = runOnEndingTone(*dir, settings);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("NOTENAME"), std::string::npos) << run.err;
    }
    for (const char* name : {"tuning.png", "silent.png"}) {
        const Screen with = snapshotIn(on, name);
        const Screen without = snapshotIn(off, name);
        const Box whole{0, 0, kScreenWidth - 1, kScreenHeight - 1};
        EXPECT_EQ(with.differences(whole, without, 0, 0, kNoteNameBox), 0) << name << ": outside the text";
        EXPECT_EQ(without.count(kNoteNameBox, kPanelColour), 133 * 25) << name << ": the panel without the text";
        EXPECT_GT(with.differences(kNoteNameBox, without), 100) << name << ": the text";
    }
    // While the tone sounds the reading is drawn as the frequency is, over its shadow; once it
    // has gone the same reading stays, in grey and without the shadow.
    const Screen tuning = snapshotIn(on, "tuning.png");
    const Screen silent = snapshotIn(on, "silent.png");
    const int lit = tuning.count(kNoteNameBox, kTextColour);
    EXPECT_GT(lit, 200);
    EXPECT_GT(tuning.count(kNoteNameBox, kShadowColour), 0);
    EXPECT_EQ(tuning.count(kNoteNameBox, kGreyColour), 0);
    EXPECT_EQ(silent.count(kNoteNameBox, kGreyColour), lit);
    EXPECT_EQ(silent.count(kNoteNameBox, kTextColour), 0);
    EXPECT_EQ(silent.count(kNoteNameBox, kShadowColour), 0);
}

}  // namespace
}  // namespace e2e
