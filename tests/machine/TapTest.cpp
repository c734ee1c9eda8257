// The machine's one tap: every port access and every CPU access to video memory, in the order the
// program makes them, and a read answered in the device's place.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MachineTestSupport.h"
#include "machine/Tap.h"

namespace machine {
namespace {

using test::quietConfig;

// Writes each access as one word: "in 3CF=05", "out 3CE=08", "vr 0010=FF", "vw 0010=81".
class AccessLog : public Tap {
public:
    std::uint8_t portRead(std::uint16_t port, std::uint8_t value) override {
        if (port == answeredPort) value = answer;
        note("in", port, value);
        return value;
    }
    void portWritten(std::uint16_t port, std::uint8_t value) override { note("out", port, value); }
    void videoRead(std::uint16_t offset, std::uint8_t value) override { note("vr", offset, value); }
    void videoWritten(std::uint16_t offset, std::uint8_t value) override { note("vw", offset, value); }

    std::vector<std::string> lines;
    std::uint16_t answeredPort = 0;
    std::uint8_t answer = 0;

private:
    void note(const char* what, std::uint16_t address, std::uint8_t value) {
        std::ostringstream line;
        line << what << ' ' << std::hex << std::uppercase << address << '=' << int{value};
        lines.push_back(line.str());
    }
};

TEST(Tap, SeesPortsAndVideoMemoryInTheProgramsOrder) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    AccessLog log;
    m.setTap(&log);
    m.outw(0x3CE, 0x8108);  // bit mask 81h
    m.writeVideo(0x10, 0xFF);
    (void)m.readVideo(0x10);
    (void)m.inb(0x3CF);
    m.setTap(nullptr);
    m.outb(0x3CE, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"out 3CE=8", "out 3CF=81", "vw 10=FF", "vr 10=81", "in 3CF=81"}));
}

TEST(Tap, AnAnsweredReadReachesTheProgramInsteadOfTheDevice) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    AccessLog log;
    log.answeredPort = 0x21;
    log.answer = 0x5A;
    m.setTap(&log);
    EXPECT_EQ(m.inb(0x21), 0x5A);
    m.setTap(nullptr);
    EXPECT_EQ(m.inb(0x21), 0xF8) << "the master's mask as the BIOS left it";
}

TEST(Tap, AccessesCostTheSameMachineTimeWithATap) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    AccessLog log;
    m.setTap(&log);
    const Nanos before = m.clock().now();
    m.outw(0x3C4, 0x0F02);
    (void)m.inb(0x3DA);
    EXPECT_EQ(m.clock().now() - before, 3 * IoBus::kAccessCost);
}

}  // namespace
}  // namespace machine
