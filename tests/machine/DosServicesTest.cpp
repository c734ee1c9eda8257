#include <gtest/gtest.h>

#include <cstdlib>

#include "MachineTestSupport.h"
#include "machine/KeyCodes.h"

namespace machine {
namespace {

using test::quietConfig;

TEST(DosServices, EnvironmentComesFromTheConfigurationWhenGiven) {
    std::ostringstream console;
    MachineConfig config = quietConfig(console);
    config.dos.environment = std::map<std::string, std::string>{{"BLASTER", "A220 I5 D1 H5 T6"}};
    Machine m(config);
    EXPECT_EQ(m.dos().getEnv("BLASTER"), "A220 I5 D1 H5 T6");
    EXPECT_EQ(m.dos().getEnv("PATH"), std::nullopt) << "the host's is not mixed in";
}

TEST(DosServices, EnvironmentIsTheHostsByDefault) {
    ::setenv("KORAVEL_MACHINE_TEST_VARIABLE", "I7", 1);
    MachineConfig config;
    config.soundCard.present = false;
    Machine m(config);
    EXPECT_EQ(m.dos().getEnv("KORAVEL_MACHINE_TEST_VARIABLE"), "I7");
    ::unsetenv("KORAVEL_MACHINE_TEST_VARIABLE");
    EXPECT_EQ(m.dos().getEnv("KORAVEL_MACHINE_TEST_VARIABLE"), std::nullopt);
}

TEST(DosServices, VersionArgumentsAndPath) {
    std::ostringstream console;
    MachineConfig config = quietConfig(console);
    config.dos.programPath = "D:\\TOOLS\\KORAVEL.EXE";
    config.dos.arguments = {"SONG.PTC", "extra"};
    Machine m(config);
    EXPECT_EQ(m.dos().version().major, 6);
    EXPECT_EQ(m.dos().version().minor, 22);
    EXPECT_EQ(m.dos().argumentCount(), 2u);
    EXPECT_EQ(m.dos().argument(0), "D:\\TOOLS\\KORAVEL.EXE");
    EXPECT_EQ(m.dos().argument(1), "SONG.PTC");
    EXPECT_EQ(m.dos().argument(3), "");
    EXPECT_EQ(m.dos().programPath(), "D:\\TOOLS\\KORAVEL.EXE");
}

TEST(DosServices, MultiplexAnswersThatNoWindowsRuns) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    EXPECT_EQ(m.dos().multiplex(0x1600) & 0xFF, 0x00);
    EXPECT_EQ(m.dos().multiplex(0x4680), 0x4680);
}

TEST(DosServices, ConsoleLinesGoToTheConfiguredStream) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    m.dos().printLine("KORAVEL 1.03");
    m.dos().printLine("");
    m.dos().printLine("Mouse driver is not installed!");
    EXPECT_EQ(console.str(), "KORAVEL 1.03\n\nMouse driver is not installed!\n");
}

TEST(Keyboard, KeysComeOutInOrderAndNeverBlock) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    EXPECT_EQ(m.bios().keyAvailable(), std::nullopt);
    EXPECT_EQ(m.bios().readKey(), std::nullopt);
    m.bios().pushKey(keys::kEsc);
    m.bios().pushKey(keyCodeForChar('a'));
    EXPECT_EQ(m.bios().keyAvailable(), keys::kEsc);
    EXPECT_EQ(m.bios().keyAvailable(), keys::kEsc) << "looking does not take it";
    EXPECT_EQ(m.bios().readKey(), keys::kEsc);
    EXPECT_EQ(m.bios().readKey(), 0x1E61);
    EXPECT_EQ(m.bios().readKey(), std::nullopt);
}

TEST(Keyboard, AFullBufferDropsTheKey) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    for (std::size_t i = 0; i < Bios::kKeyboardCapacity; ++i) EXPECT_TRUE(m.bios().pushKey(keys::kEnter));
    EXPECT_FALSE(m.bios().pushKey(keys::kEsc));
    EXPECT_EQ(m.bios().keysWaiting(), Bios::kKeyboardCapacity);
}

TEST(Schedule, HostEventsRunAtTheirTimeInOrder) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    std::string trace;
    m.schedule(250 * kMillisecond, [&] { trace += 'b'; });
    m.schedule(100 * kMillisecond, [&] { trace += 'a'; });
    m.schedule(250 * kMillisecond, [&] { trace += 'c'; });
    m.schedule(200 * kMillisecond, [&] { m.bios().pushKey(keys::kEsc); });
    // A program waiting for a key sees it as soon as it is typed.
    std::optional<std::uint16_t> key;
    while (!(key = m.bios().readKey())) {}
    EXPECT_EQ(*key, keys::kEsc);
    EXPECT_EQ(trace, "a");
    EXPECT_GE(m.clock().now(), 200 * kMillisecond);
    EXPECT_LT(m.clock().now(), 200 * kMillisecond + kMillisecond);
    test::pollUntil(m, 300 * kMillisecond);
    EXPECT_EQ(trace, "abc");
}

TEST(Schedule, VirtualPollJumpsToTheNextEventAndServesIt) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    m.detach(m.pit());
    m.detach(m.vga());
    int ran = 0;
    m.schedule(5 * kMillisecond, [&] { ++ran; });
    m.schedule(7 * kMillisecond, [&] { ++ran; });
    m.poll();
    EXPECT_EQ(m.clock().now(), 5 * kMillisecond);
    EXPECT_EQ(ran, 1);
    m.poll();
    EXPECT_EQ(m.clock().now(), 7 * kMillisecond);
    EXPECT_EQ(ran, 2);
    m.poll();
    EXPECT_EQ(m.clock().now(), 8 * kMillisecond) << "with nothing to come, a poll lets 1 ms pass";
}

TEST(Schedule, ATimerTickEndsAWaitAtItsOwnMoment) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    m.detach(m.vga());
    const std::uint32_t before = m.bios().ticks();
    while (m.bios().ticks() == before) m.poll();
    // The tick's handler ends the interrupt with one OUT, which costs its microsecond.
    EXPECT_EQ(m.clock().now(), Pit8254::timeOfClock(65536) + IoBus::kAccessCost);
}

TEST(Mouse, HostInputReachesTheProgramsHandlerAtPollPoints) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    ASSERT_TRUE(m.mouse().reset());
    int events = 0;
    m.mouse().setEventHandler(MouseDriver::kMoved, [&](std::uint16_t, std::uint16_t, std::int16_t, std::int16_t) {
        ++events;
        EXPECT_FALSE(m.interruptsEnabled());
    });
    m.mouse().hostMove(10, 20);
    m.cli();
    m.poll();
    EXPECT_EQ(events, 0);
    m.sti();
    EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace machine
