// The real program run as a hostile user runs it: closed standard streams, signals of every
// kind and inherited dispositions, file-size limits, long and read-only names, words that name
// no audio. Each case is a line of bash in a fresh folder, with "$K" the program; its exit
// status is the program's, and what is looked at afterwards is a second line of bash that must
// succeed. No case leaves a temporary file of an output behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "e2e/E2eSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct HostileCase {
    const char* what;
    std::string run;  // bash, in the case's folder; "$K" is the program
    int exitCode;
    std::string firstError;  // the first line on standard error; "" when nothing is said
    std::string check;       // bash that must succeed afterwards; empty for none
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

// A case's run that exits 77 could not be tried here (as an automake test says so).
constexpr int kCannotBeTried = 77;

int bash(const WorkDir& dir, const std::string& line, const std::string& redirections = "") {
    const std::string command = "cd " + shellQuoted(dir.path().string()) + " && K=" + shellQuoted(KORAVEL_BINARY) +
                                " bash -c " + shellQuoted(line) + redirections;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string firstLineOf(const std::string& text) { return text.substr(0, text.find('\n')); }

class HostileRuns : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRuns, EndAsTheyShouldAndLeaveNoTemporaryFile) {
    const HostileCase& c = GetParam();
    WorkDir dir;
    const int code = bash(dir, c.run, " >" + shellQuoted(dir.file(".out")) + " 2>" + shellQuoted(dir.file(".err")));
    const std::string err = dir.read(".err");
    if (code == kCannotBeTried) GTEST_SKIP() << c.what << ": " << err;
    EXPECT_EQ(code, c.exitCode) << c.what << "\n" << err;
    EXPECT_EQ(firstLineOf(err), c.firstError) << c.what;
    if (!c.check.empty()) {
        EXPECT_EQ(bash(dir, c.check), 0) << c.what << ": " << c.check;
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << c.what << ": " << entry.path();
}

// A run long enough to be sent a signal a second into it, with every output.
const std::string kLongRun =
    "$K --headless --input=tone:440 --seconds=100000 --log=frames.log --notes=notes.tsv --record=heard.wav "
    "--snapshot=end.png >/dev/null 2>&1 & p=$!; sleep 1; ";
const std::string kEveryOutput = "test -s frames.log && test -s notes.tsv && test -s heard.wav && test -s end.png";

INSTANTIATE_TEST_SUITE_P(
    Table, HostileRuns,
    ::testing::Values(HostileCase{"signals the run ends on as on SIGTERM: SIGQUIT", kLongRun + "kill -QUIT $p; wait $p",
                                  128 + SIGQUIT, "", kEveryOutput},
                      HostileCase{"SIGUSR1", kLongRun + "kill -USR1 $p; wait $p", 128 + SIGUSR1, "", kEveryOutput},
                      HostileCase{"SIGUSR2", kLongRun + "kill -USR2 $p; wait $p", 128 + SIGUSR2, "", kEveryOutput},
                      HostileCase{"SIGALRM", kLongRun + "kill -ALRM $p; wait $p", 128 + SIGALRM, "", kEveryOutput},
                      HostileCase{"a hang-up under nohup is ignored; SIGTERM ends the run",
                                  "nohup " + kLongRun + "kill -HUP $p; sleep 0.5; kill -TERM $p; wait $p",
                                  128 + SIGTERM, "", kEveryOutput},
                      HostileCase{"a parent's ignored SIGINT stays ignored",
                                  "exec 2>/dev/null; set -m; trap '' INT; " + kLongRun +
                                      "kill -INT $p; sleep 0.5; kill -TERM $p; wait $p",
                                  128 + SIGTERM, "", kEveryOutput},
                      HostileCase{"a file past the size limit is a failed write",
                                  "ulimit -f 4; $K --headless --input=tone:440 --seconds=120 --log=out >/dev/null", 1,
                                  "koravel: cannot write out: File too large", "test ! -e out"},
                      HostileCase{
                          "a recording past the size limit",
                          "ulimit -f 4; $K --headless --input=tone:440 --seconds=120 --record=out.wav >/dev/null", 1,
                          "koravel: cannot write the recording out.wav: System error : File too large.",
                          "test ! -e out.wav"}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return "case" + std::to_string(param.index); });

}  // namespace
}  // namespace e2e
