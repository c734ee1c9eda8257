#pragma once
// Two machines driven side by side, one through a run at once and one byte by byte, that must
// end alike: the same random video memory to start from, the same write registers, and the
// same planes at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "machine/Machine.h"

namespace machine::test {

// Both machines' planes filled with the same random bytes.
inline void fillPlanesAlike(Machine& a, Machine& b, std::mt19937& random) {
    for (int plane = 0; plane < Vga::kPlanes; ++plane)
        for (unsigned offset = 0; offset < Vga::kPlaneBytes; ++offset) {
            const auto value = static_cast<std::uint8_t>(random() & 0xFF);
            a.vga().setPlaneByte(plane, static_cast<std::uint16_t>(offset), value);
            b.vga().setPlaneByte(plane, static_cast<std::uint16_t>(offset), value);
        }
}

// Enable set/reset, data rotate and function, and the write mode, as the program sets them.
inline void setWriteRegisters(Machine& m, std::uint8_t enableSetReset, std::uint8_t dataRotate, std::uint8_t mode) {
    m.outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcEnableSetReset | enableSetReset << 8));
    m.outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcDataRotate | dataRotate << 8));
    m.outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcMode | mode << 8));
}

inline void expectSamePlanes(Machine& a, Machine& b) {
    for (int plane = 0; plane < Vga::kPlanes; ++plane)
        for (unsigned offset = 0; offset < Vga::kPlaneBytes; ++offset)
            ASSERT_EQ(a.vga().planeByte(plane, static_cast<std::uint16_t>(offset)),
                      b.vga().planeByte(plane, static_cast<std::uint16_t>(offset)))
                << "plane " << plane << " offset " << offset;
}

}  // namespace machine::test
