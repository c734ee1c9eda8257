#include <gtest/gtest.h>

#include <vector>

#include "MachineTestSupport.h"

namespace machine {
namespace {

using test::quietConfig;

// A machine whose timer is silenced (mask bit 0) so that only the test's requests arrive.
class Interrupts : public ::testing::Test {
protected:
    Interrupts() : m(quietConfig(console)) { m.outb(0x21, static_cast<std::uint8_t>(m.inb(0x21) | 1)); }

    // Installs a handler on `vector` that records its calls and, if asked, ends the interrupt.
    void install(std::uint8_t vector, bool eoiMaster, bool eoiSlave = false) {
        m.setVector(vector, InterruptHandler([this, vector, eoiMaster, eoiSlave] {
                        calls.push_back(vector);
                        enabledInHandler.push_back(m.interruptsEnabled());
                        if (eoiMaster) m.outb(0x20, 0x20);
                        if (eoiSlave) m.outb(0xA0, 0x20);
                    }));
    }
    void unmask(int irq) {
        const std::uint16_t port = irq >= 8 ? 0xA1 : 0x21;
        m.outb(port, static_cast<std::uint8_t>(m.inb(port) & ~(1u << (irq & 7))));
    }

    std::ostringstream console;
    Machine m;
    std::vector<std::uint8_t> calls;
    std::vector<bool> enabledInHandler;
};

TEST_F(Interrupts, MaskedRequestWaitsUntilUnmasked) {
    install(0x0D, true);
    EXPECT_EQ(m.inb(0x21) & 0x20, 0x20) << "IRQ 5 is masked at power-on";
    m.irqLine(5).raise();
    m.poll();
    m.poll();
    EXPECT_TRUE(calls.empty());
    unmask(5);
    m.poll();
    EXPECT_EQ(calls, std::vector<std::uint8_t>{0x0D});
    EXPECT_EQ(enabledInHandler, std::vector<bool>{false});
}

TEST_F(Interrupts, WithoutEoiTheNextRequestOnTheLineWaits) {
    install(0x0D, false);
    unmask(5);
    m.irqLine(5).raise();
    m.poll();
    m.irqLine(5).raise();
    m.poll();
    m.poll();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(m.masterPic().inService(), 0x20);
    m.outb(0x20, 0x20);
    m.poll();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Interrupts, CliDefersUntilSti) {
    install(0x0D, true);
    unmask(5);
    m.cli();
    m.irqLine(5).raise();
    m.poll();
    m.poll();
    EXPECT_TRUE(calls.empty());
    m.sti();  // delivered at once, without waiting for a poll point
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Interrupts, SlaveLineTenReachesVector72hAndNeedsEoiOnBoth) {
    install(0x72, true, true);
    unmask(10);
    m.irqLine(10).raise();
    m.poll();
    EXPECT_EQ(calls, std::vector<std::uint8_t>{0x72});
    EXPECT_EQ(m.masterPic().inService(), 0);
    EXPECT_EQ(m.slavePic().inService(), 0);
    m.irqLine(10).raise();
    m.poll();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Interrupts, SlaveEoiAloneLeavesTheCascadeInService) {
    install(0x72, false, true);
    unmask(10);
    m.irqLine(10).raise();
    m.poll();
    m.irqLine(10).raise();
    m.poll();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(m.masterPic().inService(), 0x04);
    m.outb(0x20, 0x20);
    m.poll();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Interrupts, LinesReachTheirVectors) {
    // IRQ 2 is the master's line 2, served at 0Ah; IRQ 9 is sent there by the BIOS.
    const std::pair<int, std::uint8_t> table[] = {{2, 0x0A}, {3, 0x0B},  {5, 0x0D},  {7, 0x0F},
                                                  {9, 0x0A}, {10, 0x72}, {11, 0x73}, {15, 0x77}};
    for (const auto& [irq, vector] : table) {
        calls.clear();
        install(vector, true, irq >= 8);
        if (irq == 9) install(0x0A, true);  // the BIOS already ended the slave's part
        unmask(irq);
        m.irqLine(irq).raise();
        m.poll();
        EXPECT_EQ(calls, std::vector<std::uint8_t>{vector}) << "IRQ " << irq;
    }
}

TEST_F(Interrupts, HigherPriorityWinsAndInServiceBlocksLower) {
    install(0x0B, false);
    install(0x0D, true);
    unmask(3);
    unmask(5);
    m.cli();
    m.irqLine(5).raise();
    m.irqLine(3).raise();
    m.sti();
    EXPECT_EQ(calls, std::vector<std::uint8_t>{0x0B}) << "IRQ 3 in service holds IRQ 5 back";
    m.outb(0x20, 0x20);
    m.poll();
    EXPECT_EQ(calls, (std::vector<std::uint8_t>{0x0B, 0x0D}));
}

TEST_F(Interrupts, MasksAndInServiceRegisterReadBack) {
    m.outb(0x21, 0x5A);
    m.outb(0xA1, 0xA5);
    EXPECT_EQ(m.inb(0x21), 0x5A);
    EXPECT_EQ(m.inb(0xA1), 0xA5);
    unmask(3);
    install(0x0B, false);
    m.irqLine(3).raise();
    m.poll();
    m.outb(0x20, 0x0B);  // OCW3: read the in-service register
    EXPECT_EQ(m.inb(0x20), 0x08);
}

TEST_F(Interrupts, VectorsKeepTheIdentityOfTheirHandlers) {
    const InterruptHandler original = m.getVector(0x0D);
    EXPECT_TRUE(original.empty());
    const InterruptHandler mine([] {});
    m.setVector(0x0D, mine);
    EXPECT_EQ(m.getVector(0x0D), mine);
    EXPECT_FALSE(m.getVector(0x0D) == InterruptHandler([] {}));
    m.setVector(0x0D, original);
    EXPECT_EQ(m.getVector(0x0D), original);
}

}  // namespace
}  // namespace machine
