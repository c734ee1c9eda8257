// The program object is built in the host's scope before the machine runs it, and goes after
// the machine's run (its exit chain included) has returned.
#include <gtest/gtest.h>

#include <memory>

#include "StartUpFixture.h"
#include "app/Commands.h"
#include "app/Program.h"
#include "machine/Machine.h"

namespace app_test {
namespace {

TEST(ProgramBuild, BuildingTheProgramDoesNothingToTheMachine) {
    WorkingFolder folder;
    machine::Machine machine;
    const std::uint8_t modeBefore = machine.videoBios().mode();
    {
        const app::Program program(machine, "");
        EXPECT_EQ(machine.clock().now(), 0u);
        EXPECT_EQ(machine.dos().exitChain().size(), 0u);
        EXPECT_EQ(machine.videoBios().mode(), modeBefore);
    }
    EXPECT_EQ(machine.clock().now(), 0u);
    EXPECT_EQ(machine.dos().exitChain().size(), 0u);
}

TEST(ProgramBuild, AProgramBuiltBeforeTheRunOutlivesTheExitChain) {
    WorkingFolder folder;
    machine::Machine machine;
    auto program = std::make_unique<app::Program>(machine, "");
    bool quitting = false;
    const int code = machine.run([&] {
        program->initSubsystems();
        program->startUp();
        program->drawMainBody();
        program->executeCommand(app::CmdQuit);
        quitting = program->quitting;
        program->shutDown();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(quitting);
    EXPECT_EQ(machine.dos().exitChain().size(), 0u) << "every exit step ran";
    program.reset();  // after the exit chain, as the host will do
}

}  // namespace
}  // namespace app_test
