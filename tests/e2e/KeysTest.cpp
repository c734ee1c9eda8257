// The real program, headless, driven by the keys a desktop user tries first: each does what its
// toolbar button does, and inside the save prompt each keeps its meaning there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

const WindowPlace kPlace;

std::string at(double t, const std::string& action) { return scriptLine(t, action); }

// Which of the buttons is drawn down in a snapshot.
std::vector<Button> buttonsDown(const Screen& s) {
    std::vector<Button> down;
    for (Button b : {Button::Run, Button::Stop, Button::Pause, Button::Pitch, Button::Spectrum, Button::Oscillogram})
        if (buttonDown(s, kPlace, b) == true) down.push_back(b);
    return down;
}

struct ButtonCase {
    const char* name;
    std::string keys;  // script lines from 1.5 s on, before the snapshot at 3.0 s
    std::vector<Button> down;
};

class KeyButton : public ::testing::TestWithParam<ButtonCase> {};

// The pitch view starts stopped; Space runs it and, running, pauses it; the digits open the
// views, each running at once as from its button.
TEST_P(KeyButton, PressesTheButtonItStandsFor) {
    WorkDir dir;
    const std::string script = GetParam().keys + at(3.0, "snapshot " + dir.file("shot.png"));
    const ProgramRun run = runScripted(dir, "tone:440", script, 3.1);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(buttonsDown(snapshotIn(dir, "shot.png")), GetParam().down);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyButton,
    ::testing::Values(ButtonCase{"none", "", {Button::Stop, Button::Pitch}},
                      ButtonCase{"space_runs", at(1.5, "key Space"), {Button::Run, Button::Pitch}},
                      ButtonCase{
                          "space_pauses", at(1.5, "key Space") + at(2.0, "key Space"), {Button::Pause, Button::Pitch}},
                      ButtonCase{"space_runs_again",
                                 at(1.5, "key Space") + at(2.0, "key Space") + at(2.5, "key Space"),
                                 {Button::Run, Button::Pitch}},
                      ButtonCase{"two_spectrum", at(1.5, "key 2"), {Button::Run, Button::Spectrum}},
                      ButtonCase{"three_waveform", at(1.5, "key 3"), {Button::Run, Button::Oscillogram}},
                      ButtonCase{"one_pitch", at(1.5, "key 3") + at(2.0, "key 1"), {Button::Stop, Button::Pitch}},
                      ButtonCase{"other_keys_do_nothing",
                                 at(1.5, "key a") + at(1.6, "key 4") + at(1.7, "key Enter"),
                                 {Button::Stop, Button::Pitch}}),
    [](const auto& p) { return std::string(p.param.name); });

// A key's screen is the screen of its button: Space and the run button draw the same pixels.
TEST(Keys, SpaceDrawsWhatTheRunButtonDraws) {
    WorkDir byKey;
    WorkDir byClick;
    const std::string click =
        "click " + std::to_string(buttonCentreX(kPlace, Button::Run)) + " " + std::to_string(buttonCentreY(kPlace));
    for (const auto& [dir, action] : {std::pair{&byKey, std::string("key Space")}, std::pair{&byClick, click}}) {
        // The mouse goes to where the click would leave it, so both cursors stand alike.
        const std::string script =
            at(1.4, "move 238 337") + at(1.5, action) + at(4.0, "snapshot " + dir->file("s.png"));
        const ProgramRun run = runScripted(*dir, "tone:445", script, 4.1);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const Screen fromKey = snapshotIn(byKey, "s.png");
    const Screen fromClick = snapshotIn(byClick, "s.png");
    EXPECT_EQ(fromKey.differences({0, 0, kScreenWidth - 1, kScreenHeight - 1}, fromClick), 0);
}

struct QuitCase {
    const char* name;
    const char* key;
};

class KeyQuit : public ::testing::TestWithParam<QuitCase> {};

// Q or Ctrl+Q ends the run at once, as the quit button does: no frame after it, exit code 0.
TEST_P(KeyQuit, EndsTheRun) {
    WorkDir dir;
    const ProgramRun run = runScripted(dir, "tone:440", at(2.0, std::string("key ") + GetParam().key), 6.0);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_FALSE(frames.empty());
    EXPECT_LT(frames.back().machine, 2.2);
    EXPECT_GT(frames.back().machine, 1.8);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyQuit,
                         ::testing::Values(QuitCase{"q", "q"}, QuitCase{"shift_q", "Q"}, QuitCase{"ctrl_q", "Ctrl+Q"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct SaveCase {
    const char* name;
    const char* key;
};

class KeySave : public ::testing::TestWithParam<SaveCase> {};

// S or Ctrl+S opens the name prompt as the save button does; in the prompt the same keys, the
// digits, Space and Q are typed into the name and neither save, switch the view nor quit. The
// name is typed over "noname", its last letter deleted.
TEST_P(KeySave, OpensThePromptWhoseKeysTypeTheName) {
    WorkDir dir;
    std::filesystem::create_directory(dir.file("data"));
    dir.write("KORAVEL.INI", "DATADIR = " + dir.file("data") + "\n");
    const std::string script = at(1.5, "key Space") + at(3.0, std::string("key ") + GetParam().key) + at(3.3, "key q") +
                               at(3.35, "key 2") + at(3.4, "key s") + at(3.45, "key 3") + at(3.5, "key Q") +
                               at(3.6, "key Del") + at(3.7, "key Enter") + at(5.0, "snapshot " + dir.file("after.png"));
    const ProgramRun run = runScripted(dir, "tone:440", script, 5.5, {"--settings=" + dir.file("KORAVEL.INI")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("data/q2s3Q.ptc"))) << run.err;
    EXPECT_NE(dir.read("data/q2s3Q.ptc").find("440.0"), std::string::npos);
    // The program did not quit: it shows the pitch view, paused by the save as from the button.
    EXPECT_EQ(buttonsDown(snapshotIn(dir, "after.png")), (std::vector<Button>{Button::Pause, Button::Pitch}));
}

INSTANTIATE_TEST_SUITE_P(Table, KeySave, ::testing::Values(SaveCase{"s", "s"}, SaveCase{"ctrl_s", "Ctrl+S"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace e2e
