#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MachineTestSupport.h"

namespace machine {
namespace {

using test::quietConfig;

class ExitChainRun : public ::testing::Test {
protected:
    ExitChainRun() : m(quietConfig(console)) {}
    void installStep(char name) {
        m.dos().exitChain().install([this, name] { trace += name; });
    }
    std::ostringstream console;
    Machine m;
    std::string trace;
};

TEST_F(ExitChainRun, NormalReturnGivesZeroAndRunsStepsInReverse) {
    const int code = m.run([&] {
        installStep('t');  // timer
        installStep('s');  // sound card
        installStep('e');  // event drivers
        trace += '|';
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(trace, "|est");
    EXPECT_EQ(m.dos().exitChain().size(), 0u);
}

TEST_F(ExitChainRun, StartUpFailureEndsAtOnceAndStillRunsTheChain) {
    const int code = m.run([&] {
        installStep('t');
        installStep('s');
        m.dos().printLine("SoundBlaster is not detected.");
        m.dos().terminate(1);
        trace += "never";
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(trace, "st");
    EXPECT_EQ(console.str(), "SoundBlaster is not detected.\n");
}

TEST_F(ExitChainRun, TerminateFromAnInterruptHandlerEndsTheProgram) {
    m.setVector(0x1C, InterruptHandler([&] { m.dos().terminate(3); }));
    const int code = m.run([&] {
        installStep('t');
        for (;;) m.poll();
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(trace, "t");
    EXPECT_TRUE(m.interruptsEnabled()) << "the interrupted frame's flag is given back";
}

TEST_F(ExitChainRun, AStepThatTerminatesDoesNotStopTheOthers) {
    const int code = m.run([&] {
        installStep('a');
        m.dos().exitChain().install([this] {
            trace += 'b';
            m.dos().terminate(7);
            trace += "never";
        });
        installStep('c');
    });
    EXPECT_EQ(trace, "cba");
    EXPECT_EQ(code, 7) << "the code of the last terminate wins, as in the DOS run-time";
}

TEST_F(ExitChainRun, NoStepsAndCodesKeptToAByte) {
    EXPECT_EQ(m.run([&] { m.dos().terminate(0); }), 0);
    EXPECT_EQ(m.run([&] { m.dos().terminate(0x101); }), 1);
    EXPECT_EQ(m.run([] {}), 0);
}

TEST_F(ExitChainRun, AnyOtherEscapeStillGivesTheHardwareBack) {
    EXPECT_THROW(m.run([&] {
        installStep('s');
        throw std::runtime_error("bug");
    }),
                 std::runtime_error);
    EXPECT_EQ(trace, "s");
}

}  // namespace
}  // namespace machine
