// The real program, headless, under far more clicks than anyone makes: 20 000 in two seconds.
// The program takes one event a frame and keeps 32, so the Esc that --seconds sends waits behind
// the clicks and the host's grace ends the run 3 s later, wherever the program is: at some ends
// in the middle of its command to the card for the next block, after it saw the write port busy.
// Its exit step then waits, bounded at a second of machine time, for a block that never started.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

constexpr int kClicks = 20000;
constexpr double kClickSpan = 2.0;
// Ends of the run a few microseconds apart across the start of the block that follows the
// grace's end, so that one of them lands inside the program's DSP command.
constexpr double kFirstEnd = 2.011760;
constexpr double kEndStep = 0.000004;
constexpr int kEnds = 10;
// Such a run takes a tenth of a second. The one thing that tells a run whose exit wait crawls
// is the wall clock (machine time and output are the same either way; it took 65-95 s), so the
// bound is real time, and very loose: a loaded or sanitized build stays far inside it. The run
// is killed, not asked to stop, as its end has been asked for already.
constexpr int kWallLimitSeconds = 30;

std::string clickFlood() {
    std::ostringstream script;
    script.precision(9);
    for (int i = 0; i < kClicks; ++i) script << "at " << kClickSpan * i / kClicks << " click 30 450\n";
    return script.str();
}

TEST(ClickFlood, TwentyThousandClicksEndWhereverTheGraceCatchesTheProgram) {
    const std::string script = clickFlood();
    for (int k = 0; k < kEnds; ++k) {
        const double end = kFirstEnd + k * kEndStep;
        WorkDir dir;
        dir.write("clicks.script", script);
        std::ostringstream seconds;
        seconds.precision(9);
        seconds << "--seconds=" << end;
        const std::vector<std::string> args = {"-s",
                                               "KILL",
                                               std::to_string(kWallLimitSeconds),
                                               KORAVEL_BINARY,
                                               "--headless",
                                               "--input=tone:440",
                                               "--script=" + dir.file("clicks.script"),
                                               seconds.str(),
                                               "--log=" + dir.file("frames.log")};
        const ProgramRun run = runProgram(dir, args, "timeout");
        ASSERT_EQ(run.exitCode, 0) << seconds.str() << " (137: killed after " << kWallLimitSeconds << " s)\n"
                                   << run.err;
        const auto frames = loggedFrames(dir);
        ASSERT_FALSE(frames.empty()) << seconds.str();
        // The tuner went on until the grace ended the run 3 s after --seconds: its last frame is
        // one of the last block before then, or of the one that ended just as it came.
        EXPECT_GT(frames.back().machine, end + 2.8) << seconds.str();
        EXPECT_LT(frames.back().machine, end + 3.1) << seconds.str();
    }
}

}  // namespace
}  // namespace e2e
