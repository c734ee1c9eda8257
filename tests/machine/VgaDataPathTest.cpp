// The card's 32-bit data path against a plain model of the graphics controller that works plane
// by plane and bit by bit, over long random sequences of register writes, reads and writes:
// every answer, latch and plane byte must agree, whatever the mix of modes, functions, rotation,
// set/reset, bit mask and map mask, and however the registers were reached (ports or the BIOS).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "VgaTestRig.h"

namespace machine::vga_test {
namespace {

constexpr int kCells = 64;  // few addresses, so reads and writes keep meeting the same bytes

// The graphics controller as a register reference describes it, one plane at a time.
struct PlainCard {
    std::array<std::array<std::uint8_t, kCells>, 4> planes{};
    std::array<std::uint8_t, 4> latches{};
    std::array<std::uint8_t, 9> graphics{};
    std::uint8_t mapMask = 0;

    static bool bit(unsigned value, unsigned n) { return (value >> n) & 1u; }
    static std::uint8_t rotateRight(std::uint8_t value, unsigned count) {
        std::uint8_t rotated = value;
        for (unsigned i = 0; i < count; ++i) rotated = static_cast<std::uint8_t>(rotated >> 1 | (rotated & 1u) << 7);
        return rotated;
    }

    std::uint8_t read(int cell) {
        for (int p = 0; p < 4; ++p) latches[p] = planes[p][cell];
        if (!bit(graphics[5], 3)) return latches[graphics[4] & 3u];
        std::uint8_t answer = 0;
        for (unsigned pixel = 0; pixel < 8; ++pixel) {
            bool matches = true;
            for (unsigned p = 0; p < 4; ++p)
                if (bit(graphics[7], p) && bit(latches[p], pixel) != bit(graphics[2], p)) matches = false;
            if (matches) answer = static_cast<std::uint8_t>(answer | 1u << pixel);
        }
        return answer;
    }

    void write(int cell, std::uint8_t cpuByte) {
        const unsigned writeMode = graphics[5] & 3u;
        const std::uint8_t rotated = rotateRight(cpuByte, graphics[3] & 7u);
        const unsigned function = (graphics[3] >> 3) & 3u;
        for (unsigned p = 0; p < 4; ++p) {
            if (!bit(mapMask, p)) continue;
            const std::uint8_t latch = latches[p];
            if (writeMode == 1) {
                planes[p][cell] = latch;
                continue;
            }
            const std::uint8_t setReset = bit(graphics[0], p) ? 0xFF : 0x00;
            std::uint8_t data = 0;
            std::uint8_t mask = graphics[8];
            if (writeMode == 0) data = bit(graphics[1], p) ? setReset : rotated;
            if (writeMode == 2) data = bit(cpuByte, p) ? 0xFF : 0x00;
            if (writeMode == 3) {
                data = setReset;
                mask = static_cast<std::uint8_t>(mask & rotated);
            }
            if (function == 1) data = static_cast<std::uint8_t>(data & latch);
            if (function == 2) data = static_cast<std::uint8_t>(data | latch);
            if (function == 3) data = static_cast<std::uint8_t>(data ^ latch);
            planes[p][cell] = static_cast<std::uint8_t>((data & mask) | (latch & ~mask));
        }
    }

    // Takes what the card holds, after the BIOS has programmed it directly.
    void takeFrom(const Vga& vga) {
        for (std::uint8_t i = 0; i < graphics.size(); ++i) graphics[i] = vga.graphicsRegister(i);
        mapMask = vga.sequencerRegister(2);
        for (int p = 0; p < 4; ++p) {
            latches[p] = vga.latch(p);
            for (int cell = 0; cell < kCells; ++cell)
                planes[p][cell] = vga.planeByte(p, static_cast<std::uint16_t>(cell));
        }
    }
};

// A register value that favours the cases drawing code uses, with a share of anything at all.
std::uint8_t registerValue(std::mt19937& random, std::uint8_t index) {
    const auto any = static_cast<std::uint8_t>(random() & 0xFF);
    if (random() % 4 == 0) return any;
    switch (index) {
    case 5:
        return std::array<std::uint8_t, 5>{0x00, 0x01, 0x02, 0x03, 0x0A}[random() % 5];
    case 8:
        return std::array<std::uint8_t, 4>{0xFF, 0x00, 0x80, 0x3C}[random() % 4];
    default:
        return static_cast<std::uint8_t>(any & 0x1F);
    }
}

class VgaDataPathTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(VgaDataPathTest, AgreesWithThePlaneByPlaneModelOnEveryAccess) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    PlainCard plain;
    plain.takeFrom(rig.vga);
    std::mt19937 random(GetParam());
    for (int step = 0; step < 20000; ++step) {
        const int cell = static_cast<int>(random() % kCells);
        const auto offset = static_cast<std::uint16_t>(cell);
        switch (random() % 8) {
        case 0:
        case 1: {
            const auto index = static_cast<std::uint8_t>(random() % 9);
            const std::uint8_t value = registerValue(random, index);
            rig.graphics(index, value);
            plain.graphics[index] = value;
            break;
        }
        case 2: {
            const auto planes = static_cast<std::uint8_t>(random() & 0xFF);
            rig.mapMask(planes);
            plain.mapMask = planes;
            break;
        }
        case 3:
        case 4:
            ASSERT_EQ(rig.vga.readMemory(offset), plain.read(cell)) << "step " << step;
            for (int p = 0; p < 4; ++p) ASSERT_EQ(rig.vga.latch(p), plain.latches[p]) << "step " << step;
            break;
        default: {
            const auto value = static_cast<std::uint8_t>(random() & 0xFF);
            rig.vga.writeMemory(offset, value);
            plain.write(cell, value);
            for (int p = 0; p < 4; ++p)
                ASSERT_EQ(rig.vga.planeByte(p, offset), plain.planes[p][cell]) << "step " << step << " plane " << p;
            break;
        }
        }
        if (step % 5000 == 4999) {  // the BIOS sets its registers without the ports
            rig.bios.setMode(0x12 | 0x80);
            plain.takeFrom(rig.vga);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, VgaDataPathTest, ::testing::Values(1u, 2u, 3u, 20240917u));

// Drawing code's own sequences: set/reset on, a colour, then a bit mask, a read and a write for
// every byte, with now and then a register from outside the sequence (a function, a rotation, a
// write mode, set/reset on fewer planes, a map mask) that must end the painting case.
class VgaPaintingTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(VgaPaintingTest, AgreesWithThePlaneByPlaneModel) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    PlainCard plain;
    plain.takeFrom(rig.vga);
    std::mt19937 random(GetParam());
    auto graphics = [&](std::uint8_t index, std::uint8_t value) {
        rig.graphics(index, value);
        plain.graphics[index] = value;
    };
    for (int step = 0; step < 20000; ++step) {
        const int cell = static_cast<int>(random() % kCells);
        const auto offset = static_cast<std::uint16_t>(cell);
        const unsigned what = random() % 16;
        if (what == 0) {
            rig.mapMask(0x0F);
            plain.mapMask = 0x0F;
            graphics(1, 0x0F);
            graphics(0, static_cast<std::uint8_t>(random() % 16));
        } else if (what == 1) {
            const auto index = std::array<std::uint8_t, 4>{1, 3, 5, 0}[random() % 4];
            graphics(index, registerValue(random, index));
        } else if (what == 2) {
            const auto planes = static_cast<std::uint8_t>(random() & 0x0F);
            rig.mapMask(planes);
            plain.mapMask = planes;
        } else {
            graphics(8, static_cast<std::uint8_t>(random() & 0xFF));
            if (random() % 4 != 0) {
                ASSERT_EQ(rig.vga.readMemory(offset), plain.read(cell)) << "step " << step;
            }
            const auto value = static_cast<std::uint8_t>(random() & 0xFF);
            rig.vga.writeMemory(offset, value);
            plain.write(cell, value);
            for (int p = 0; p < 4; ++p)
                ASSERT_EQ(rig.vga.planeByte(p, offset), plain.planes[p][cell]) << "step " << step << " plane " << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, VgaPaintingTest, ::testing::Values(1u, 7u, 20251221u));

}  // namespace
}  // namespace machine::vga_test
