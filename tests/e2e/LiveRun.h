#pragma once
// What the live tests share: the tools they need, their script of tests/e2e run against the
// program in a private X and sound server, and what the script leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "LiveRequirement.h"
#include "e2e/ScriptedRun.h"

namespace e2e {

inline bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Skips the test when a tool is missing, or fails it where the live servers are required.
inline void skipWithoutTools(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (haveProgram(tool)) continue;
        if (!test::serversRequired("KORAVEL_REQUIRE_LIVE")) GTEST_SKIP() << tool << " is missing";
        FAIL() << tool << " is missing (scripts/setup.sh --test installs it)";
    }
}

// True when every tool is there; otherwise the test is skipped or failed and should return.
[[nodiscard]] inline bool liveToolsThere(std::initializer_list<const char*> tools) {
    skipWithoutTools(tools);
    return !::testing::Test::IsSkipped() && !::testing::Test::HasFatalFailure();
}

// Runs `tests/e2e/SCRIPT KORAVEL DIR EXTRA...` with its output in DIR/script.log, after the
// environment assignments in `env` ("NAME=value "); std::system's answer. The script bounds its
// own waits; this bounds the script.
inline int runLiveScript(const WorkDir& dir, const std::string& script, const std::vector<std::string>& extra = {},
                         const std::string& env = "") {
    const std::filesystem::path path = std::filesystem::path(KORAVEL_TEST_DATA_DIR) / ".." / "e2e" / script;
    std::string command = env + "timeout 120 " + shellQuoted(path.string()) + " " + shellQuoted(KORAVEL_BINARY) + " " +
                          shellQuoted(dir.path().string());
    for (const std::string& arg : extra) command += " " + arg;
    command += " >" + shellQuoted(dir.file("script.log")) + " 2>&1";
    return std::system(command.c_str());
}

// The number a script wrote into a file of dir, or -1.
inline int numberIn(const WorkDir& dir, const std::string& name) {
    int value = -1;
    std::ifstream(dir.file(name)) >> value;
    return value;
}

// The first line of a file of dir.
inline std::string firstLine(const WorkDir& dir, const std::string& name) {
    std::string line;
    std::getline(std::ifstream(dir.file(name)), line);
    return line;
}

// A screenshot of the window at scale 2 as the screen it shows; a blank screen, with the
// failure said, when it is not one.
inline Screen windowShot(const WorkDir& dir, const std::string& name) {
    std::string error;
    const auto window = host::readPng(dir.file(name), &error);
    if (!window || window->width != 2u * kScreenWidth || window->height != 2u * kScreenHeight) {
        ADD_FAILURE() << name << ": " << error << " (not the window at scale 2)";
        return Screen(
            host::RgbImage{kScreenWidth, kScreenHeight, std::vector<std::uint8_t>(kScreenWidth * kScreenHeight * 3)});
    }
    return screenOfWindow(*window);
}

}  // namespace e2e
