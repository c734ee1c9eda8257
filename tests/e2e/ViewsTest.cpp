#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ViewsSupport.h"
#include "views/OscFile.h"

namespace {

using namespace views_e2e;

std::string at(double seconds, const std::string& what) { return "at " + std::to_string(seconds) + " " + what + "\n"; }
std::string click(int x) { return "click " + std::to_string(x) + " " + std::to_string(kButtonY); }

// The rows of a DOS text file, split at tabs, without its two comment lines.
std::vector<std::vector<std::string>> rowsOf(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "line " << n << " does not end in CR LF";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n++ < 2) {
            EXPECT_EQ(line[0], ';');
            continue;
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

// Opens a view, lets a 440 Hz tone run through it, saves with Enter: the saved file and the
// screen while the prompt was up, which is what the view showed when it saved.
struct SavedRun {
    e2e::ProgramRun run;
    std::string file;
};

SavedRun openAndSave(const e2e::WorkDir& dir, int viewX, const std::string& keys, const std::string& name) {
    std::string script;
    if (viewX != 0)
        script += at(2.0, click(viewX));
    else
        script += at(2.0, click(kRunX));
    script += at(3.5, kRestMove) + at(3.6, click(kSaveX)) + at(3.9, "snapshot " + dir.file("prompt.png")) + keys +
              at(5.0, "quit");
    SavedRun saved;
    saved.run = runScript(dir, "tone:440:0.5", script);
    saved.file = dir.read("data/" + name);
    return saved;
}

TEST(Views, SpectrumSavedWithEnterIsTheSpectrumShown) {
    e2e::WorkDir dir;
    const SavedRun saved = openAndSave(dir, kSpectrumX, at(4.2, "key Enter"), "noname.spc");
    ASSERT_EQ(saved.run.exitCode, 0) << saved.run.err;
    const auto rows = rowsOf(saved.file);
    ASSERT_EQ(rows.size(), 512u);
    std::size_t strongest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 5u);
        if (rows[i][4] == "0.000") strongest = i + 1;
    }
    EXPECT_NEAR(std::stod(rows[strongest - 1][0]), 440.0, 10.1);
    // The highest point of the line stands over that bin.
    const Screen shown = loadScreen(dir, "prompt.png");
    const Rgb fill = shown.panelFill();
    int topX = -1;
    for (int y = kT + 1; y <= kT + 100 && topX < 0; ++y)
        for (int x = kL + 1; x <= kL + 361; ++x)
            if (shown.at(x, y) != fill) {
                topX = x;
                break;
            }
    EXPECT_EQ(topX, kL + static_cast<int>(strongest));
    EXPECT_EQ(saved.run.err, "");
}

// The topmost row of the spectrum's line in the view panel (kT + 101 when there is none).
int topOfTrace(const Screen& shown) {
    const Rgb fill = shown.panelFill();
    for (int y = kT + 1; y <= kT + 100; ++y)
        for (int x = kL + 2; x <= kL + 361; ++x)
            if (shown.at(x, y) != fill) return y;
    return kT + 101;
}

// A saved spectrum loaded back stands at least as high as it stood live: the file does not keep
// the block's gain, and it is shown as the spectrum of a full-scale block.
TEST(Views, ASavedSpectrumLoadedBackStandsAsHighAsItStoodLive) {
    e2e::WorkDir dir;
    const SavedRun saved = openAndSave(dir, kSpectrumX, at(4.2, "key Enter"), "noname.spc");
    ASSERT_EQ(saved.run.exitCode, 0) << saved.run.err;
    const int live = topOfTrace(loadScreen(dir, "prompt.png"));
    ASSERT_LT(live, kT + 80) << "the live spectrum stands out";
    const e2e::ProgramRun loaded =
        runScript(dir, "silence", at(2.0, kRestMove) + at(2.5, "snapshot " + dir.file("loaded.png")) + at(3.0, "quit"),
                  {dir.file("data/noname.spc")});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_LE(topOfTrace(loadScreen(dir, "loaded.png")), live);
}

TEST(Views, OscillogramSavedWithEnterHoldsTheSamplesShown) {
    e2e::WorkDir dir;
    const SavedRun saved = openAndSave(dir, kOscillogramX, at(4.2, "key Enter"), "noname.osc");
    ASSERT_EQ(saved.run.exitCode, 0) << saved.run.err;
    const auto rows = rowsOf(saved.file);
    ASSERT_EQ(rows.size(), 1024u);
    const Screen shown = loadScreen(dir, "prompt.png");
    const Rgb fill = shown.panelFill();
    int loudest = 0;
    for (int i = 1; i <= 361; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(row.size(), 2u);
        EXPECT_EQ(row[0].size(), 8u);  // seconds with six decimals
        EXPECT_NEAR(std::stod(row[0]), (i - 1) / 10309.0, 1e-6 + 1e-3 * (i - 1) / 10309.0);
        const int sample = std::stoi(row[1]);
        loudest = std::max(loudest, std::abs(sample));
        const int offset = 50 - static_cast<int>(std::nearbyint(49.5 / 128.0 * sample));
        EXPECT_NE(shown.at(kL + i, kT + offset), fill) << "sample " << i;
    }
    EXPECT_GT(loudest, 50);  // the tone, at half of full scale
}

TEST(Views, PitchHistorySavedWithEnterNamesTheTone) {
    e2e::WorkDir dir;
    const SavedRun saved = openAndSave(dir, 0, at(4.2, "key Enter"), "noname.ptc");
    ASSERT_EQ(saved.run.exitCode, 0) << saved.run.err;
    const auto rows = rowsOf(saved.file);
    ASSERT_GE(rows.size(), 10u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 7u);
        EXPECT_NEAR(std::stod(row[2]), 440.0, 1.0);
        EXPECT_EQ(row[4], "5A ");
    }
    EXPECT_EQ(rows[0][0], "0.00");
}

TEST(Views, EscInThePromptWritesNothing) {
    e2e::WorkDir dir;
    const SavedRun saved = openAndSave(dir, kSpectrumX, at(4.2, "key Esc"), "noname.spc");
    EXPECT_EQ(saved.run.exitCode, 0);
    EXPECT_TRUE(dataFiles(dir).empty());
}

TEST(Views, ATypedNameIsTheFileName) {
    e2e::WorkDir dir;
    const SavedRun saved =
        openAndSave(dir, kOscillogramX, at(4.0, "type take1") + at(4.6, "key Del") + at(4.7, "key Enter"), "take1.osc");
    EXPECT_EQ(dataFiles(dir), std::vector<std::string>{"take1.osc"});
    EXPECT_EQ(rowsOf(saved.file).size(), 1024u);
}

TEST(Views, SaveWhileStoppedWritesNothingAndReleasesTheButton) {
    e2e::WorkDir dir;
    const std::string script = at(2.0, kRestMove) + at(2.5, "snapshot " + dir.file("before.png")) +
                               at(3.0, click(kSaveX)) + at(3.2, kRestMove) +
                               at(3.5, "snapshot " + dir.file("after.png")) + at(4.0, "quit");
    const e2e::ProgramRun run = runScript(dir, "tone:440:0.5", script);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(dataFiles(dir).empty());
    // No box on the frame, the save button up, the stop button still down.
    EXPECT_TRUE(loadScreen(dir, "before.png").sameArea(loadScreen(dir, "after.png"), 220, 320, 540, 350));
}

TEST(Views, AFailedSaveSaysWhereAndWhyAndTheProgramGoesOn) {
    e2e::WorkDir dir;
    const std::string script = at(2.0, click(kSpectrumX)) + at(2.5, kRestMove) +
                               at(2.9, "snapshot " + dir.file("before.png")) + at(3.0, click(kSaveX)) +
                               at(3.3, "key Enter") + at(4.0, "snapshot " + dir.file("error.png")) +
                               at(6.0, "snapshot " + dir.file("after.png")) + at(6.2, click(kRunX)) + at(7.0, "quit");
    // The data folder the settings name does not exist.
    const e2e::ProgramRun run =
        runScript(dir, "tone:440:0.5", script, {}, "DATADIR=" + (dir.path() / "gone").string() + "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "koravel: cannot write " + (dir.path() / "gone").string() + "/noname.spc: No such file or directory\n");
    const Screen before = loadScreen(dir, "before.png");
    EXPECT_FALSE(loadScreen(dir, "error.png").sameArea(before, 328, 330, 435, 346));  // "Write error"
    EXPECT_TRUE(loadScreen(dir, "after.png").sameArea(before, 328, 330, 435, 346));   // the box is gone
    // Running again after the error: frames go on being logged.
    const auto frames = e2e::loggedFrames(dir);
    ASSERT_FALSE(frames.empty());
    EXPECT_GT(frames.back().machine, 6.5);
}

struct StartFile {
    const char* name;
    const char* content;
    int viewX;
};

std::string oscContent() {
    views::ScopeSamples samples;
    for (std::size_t i = 0; i < samples.values.size(); ++i)
        samples.values[i] = static_cast<std::int16_t>(std::lround(100.0 * std::sin(static_cast<double>(i) / 9.0)));
    return views::oscText(samples, 10309.0);
}

TEST(Views, EachKindOfFileIsShownPausedWithItsButtonsDown) {
    e2e::WorkDir plainDir;
    runScript(plainDir, "silence",
              at(2.0, kRestMove) + at(2.5, "snapshot " + plainDir.file("plain.png")) + at(3.0, "quit"));
    const Screen plain = loadScreen(plainDir, "plain.png");

    const std::string ptc = ";Time\r\n;--\r\n0.00\t\t440.00\t\t5A \t\t+ 0\r\n0.11\t\t-----\t\t--\t\t---\r\n";
    const std::string spc = ";F\r\n;--\r\n0.00\t\t  1.000\t\t-9\r\n10.07\t\t300.000\t\t0\r\n";
    const StartFile files[] = {{"take1.osc", nullptr, kOscillogramX},
                               {"take1.spc", spc.c_str(), kSpectrumX},
                               {"take1.ptc", ptc.c_str(), kPitchX},
                               {"missing.osc", "", kOscillogramX}};
    for (const StartFile& f : files) {
        e2e::WorkDir dir;
        if (f.content == nullptr)
            dir.write(f.name, oscContent());
        else if (*f.content != '\0')
            dir.write(f.name, f.content);
        const e2e::ProgramRun run =
            runScript(dir, "tone:440:0.5",
                      at(2.0, kRestMove) + at(2.5, "snapshot " + dir.file("start.png")) + at(3.0, "quit"), {f.name});
        EXPECT_EQ(run.exitCode, 0) << f.name;
        EXPECT_TRUE(e2e::loggedFrames(dir).empty()) << f.name << ": paused, no frame runs";
        const Screen start = loadScreen(dir, "start.png");
        auto buttonChanged = [&](int x) { return !start.sameArea(plain, x - 9, kButtonY - 9, x + 9, kButtonY + 9); };
        EXPECT_TRUE(buttonChanged(kPauseX)) << f.name;
        EXPECT_TRUE(buttonChanged(kStopX)) << f.name;
        EXPECT_FALSE(buttonChanged(kRunX)) << f.name;
        EXPECT_EQ(buttonChanged(f.viewX), f.viewX != kPitchX) << f.name;
        if (std::string(f.name) == "missing.osc") {
            const Rgb line = start.at(kL + 1, kT + 50);
            EXPECT_NE(line, start.panelFill());
            for (int x = kL + 1; x <= kL + 361; ++x) EXPECT_EQ(start.at(x, kT + 50), line);
        }
    }
}

TEST(Views, ACapitalisedExtensionStartsTheLivePitchView) {
    e2e::WorkDir dir;
    dir.write("TAKE1.SPC", ";F\r\n;--\r\n0.00\t\t300.000\t\t0\r\n");
    const e2e::ProgramRun run = runScript(dir, "tone:440:0.5", at(3.0, "quit"), {"TAKE1.SPC"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(e2e::loggedFrames(dir).empty());
}

}  // namespace
