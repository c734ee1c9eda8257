// A run of bytes painted at once ends exactly as the program's own byte-by-byte painting does:
// the same machine time and bus accesses, registers, latches, planes and changed rows, and a tap
// sees the single accesses either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "MachineTestSupport.h"
#include "PairedVga.h"

namespace machine {
namespace {

using test::quietConfig;

// What the controller is set to before the runs. Enable set/reset 0Fh with write mode 0 and
// replace is the one-colour painting the card does at once; the others paint byte by byte.
struct PaintSetup {
    const char* name;
    std::uint8_t enableSetReset;
    std::uint8_t dataRotate;
    std::uint8_t mode;
    bool tapped;
};

// Every access a tap is shown, in order.
class AccessLog : public Tap {
public:
    std::vector<std::tuple<char, std::uint16_t, std::uint8_t>> accesses;
    std::uint8_t portRead(std::uint16_t port, std::uint8_t value) override {
        accesses.emplace_back('i', port, value);
        return value;
    }
    void portWritten(std::uint16_t port, std::uint8_t value) override { accesses.emplace_back('o', port, value); }
    void videoRead(std::uint16_t offset, std::uint8_t value) override { accesses.emplace_back('r', offset, value); }
    void videoWritten(std::uint16_t offset, std::uint8_t value) override { accesses.emplace_back('w', offset, value); }
};

void paintByteByByte(Machine& m, std::uint16_t offset, const std::vector<std::uint8_t>& masks) {
    for (const std::uint8_t mask : masks) {
        m.outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcBitMask | mask << 8));
        if (mask != 0xFF) (void)m.readVideo(offset);
        m.writeVideo(offset, 0xFF);
        ++offset;
    }
}

void expectSameCard(Machine& run, Machine& bytes) {
    EXPECT_EQ(run.clock().now(), bytes.clock().now());
    EXPECT_EQ(run.bus().accessCount(), bytes.bus().accessCount());
    for (std::uint8_t index = 0; index < 16; ++index)
        EXPECT_EQ(run.vga().graphicsRegister(index), bytes.vga().graphicsRegister(index)) << int{index};
    for (std::uint8_t index = 0; index < 8; ++index)
        EXPECT_EQ(run.vga().sequencerRegister(index), bytes.vga().sequencerRegister(index)) << int{index};
    for (int plane = 0; plane < Vga::kPlanes; ++plane) EXPECT_EQ(run.vga().latch(plane), bytes.vga().latch(plane));
}

class VgaPaintRun : public ::testing::TestWithParam<PaintSetup> {};

TEST_P(VgaPaintRun, EndsAsTheSameBytesPaintedOneByOne) {
    const PaintSetup setup = GetParam();
    std::ostringstream consoleA, consoleB;
    Machine run(quietConfig(consoleA));
    Machine bytes(quietConfig(consoleB));
    AccessLog runLog, bytesLog;
    std::mt19937 random(0x5EED);
    const auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };

    test::fillPlanesAlike(run, bytes, random);
    if (setup.tapped) {
        run.setTap(&runLog);
        bytes.setTap(&bytesLog);
    }
    for (Machine* m : {&run, &bytes}) {
        test::setWriteRegisters(*m, setup.enableSetReset, setup.dataRotate, setup.mode);
        (void)m->readVideo(0x1234);  // latches from elsewhere, for a run whose masks are all full
        (void)m->vga().takeChangedRows();
    }

    for (int trial = 0; trial < 400; ++trial) {
        // A new colour, map mask and bit mask now and then, as between the program's bars.
        if (trial % 20 == 0) {
            const std::uint8_t colour = byte(), planes = byte(), bitMask = byte();
            for (Machine* m : {&run, &bytes}) {
                m->outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcSetReset | colour << 8));
                m->outw(Vga::kSequencerIndex, static_cast<std::uint16_t>(Vga::kSeqMapMask | planes << 8));
                m->outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcBitMask | bitMask << 8));
            }
        }
        // Rows anywhere in the window, a few wrapping past its end; full masks most often, as
        // inside a bar, and some runs of nothing but full masks.
        const auto offset = static_cast<std::uint16_t>(trial % 50 == 7 ? 0xFFF0 + random() % 16 : random());
        std::vector<std::uint8_t> masks(1 + random() % 80);
        const bool allFull = trial % 9 == 0;
        for (std::uint8_t& mask : masks) mask = allFull || random() % 3 == 0 ? 0xFF : byte();
        run.paintRun(offset, masks);
        paintByteByByte(bytes, offset, masks);
        expectSameCard(run, bytes);
        EXPECT_EQ(run.vga().takeChangedRows(), bytes.vga().takeChangedRows());
        if (::testing::Test::HasFailure()) FAIL() << "trial " << trial;
    }
    run.paintRun(0x100, {});
    expectSameCard(run, bytes);

    test::expectSamePlanes(run, bytes);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(run.inb(Vga::kGraphicsIndex), bytes.inb(Vga::kGraphicsIndex));
    EXPECT_EQ(runLog.accesses, bytesLog.accesses);
    if (setup.tapped) {
        EXPECT_FALSE(runLog.accesses.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, VgaPaintRun,
                         ::testing::Values(PaintSetup{"OneColour", 0x0F, 0x00, 0x00, false},
                                           PaintSetup{"OneColourRotated", 0x0F, 0x05, 0x00, false},
                                           PaintSetup{"OneColourTapped", 0x0F, 0x00, 0x00, true},
                                           PaintSetup{"SomePlanesFromTheByte", 0x07, 0x00, 0x00, false},
                                           PaintSetup{"Xor", 0x0F, 0x18, 0x00, false},
                                           PaintSetup{"WriteMode2", 0x00, 0x00, 0x02, false},
                                           PaintSetup{"WriteMode3", 0x0F, 0x00, 0x03, false}),
                         [](const ::testing::TestParamInfo<PaintSetup>& param) {
                             return std::string(param.param.name);
                         });

// A claim that takes the graphics controller's ports from the card sees every OUT of the run.
TEST(VgaPaintRun, ALaterClaimOfTheGraphicsPortsSeesEveryOut) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    m.outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcEnableSetReset | 0x0F << 8));
    std::vector<std::uint16_t> words;
    const PortClaim claim = m.bus().claim(
        Vga::kGraphicsIndex, Vga::kGraphicsData, [](std::uint16_t) { return std::uint8_t{0}; },
        [](std::uint16_t, std::uint8_t) {}, [&](std::uint16_t, std::uint16_t value) { words.push_back(value); });
    const Nanos start = m.clock().now();
    const std::vector<std::uint8_t> masks{0x0F, 0xFF, 0xF0};
    m.paintRun(0, masks);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x0F08, 0xFF08, 0xF008}));
    EXPECT_EQ(m.clock().now() - start, 3 * 2 * IoBus::kAccessCost);
}

}  // namespace
}  // namespace machine
