// The program's answers to bad command lines and bad input, as a user sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "SoundFileFixtures.h"

namespace host {
namespace {

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

ProgramRun runKoravel(const testing::TempDir& dir, const std::string& args) {
    const std::string out = dir.file("stdout");
    const std::string err = dir.file("stderr");
    const std::string command = std::string(KORAVEL_BINARY) + " " + args + " >" + out + " 2>" + err + " </dev/null";
    const int status = std::system(command.c_str());
    const auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

TEST(Main, AMissingAudioFileIsOneLineAndExitCodeOne) {
    testing::TempDir dir;
    const std::string missing = dir.file("x.wav");
    const ProgramRun run = runKoravel(dir, "--headless --input=" + missing);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "koravel: cannot open audio file \"" + missing + "\": No such file or directory\n");
}

TEST(Main, AnUnknownOptionIsOneLineAndExitCodeTwo) {
    testing::TempDir dir;
    const ProgramRun run = runKoravel(dir, "--bogus=1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "koravel: unknown option \"--bogus\" (koravel --help lists them)\n");
}

TEST(Main, AFaultyScriptStopsTheRunBeforeItStarts) {
    testing::TempDir dir;
    const std::string script = dir.file("script.txt");
    std::ofstream(script) << "at 1 quit\nat 2 quit\nat 3 jump\n";
    const ProgramRun run = runKoravel(dir, "--headless --input=silence --script=" + script);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "koravel: " + script + ":3: unknown action \"jump\"\n");
}

TEST(Main, VersionGoesToStandardOutput) {
    testing::TempDir dir;
    const ProgramRun run = runKoravel(dir, "--version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "koravel 1.03\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace host
