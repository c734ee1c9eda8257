#pragma once
#include <cstdint>

#include "machine/ZeroedArray.h"

namespace machine {

// The first megabyte of the PC's address space, as real mode sees it: an address is
// segment * 16 + offset, wrapped at 1 MB (the A20 line is off). Multi-byte values are
// little-endian; a word or dword that runs past offset FFFFh wraps within its segment, as the CPU
// does, and one that runs past the end of physical memory wraps to address 0.
class Memory {
public:
    static constexpr std::uint32_t kSize = 0x100000;

    Memory();

    static std::uint32_t physical(std::uint16_t segment, std::uint16_t offset) {
        return (static_cast<std::uint32_t>(segment) * 16 + offset) & (kSize - 1);
    }

    std::uint8_t peekb(std::uint16_t segment, std::uint16_t offset) const;
    std::uint16_t peekw(std::uint16_t segment, std::uint16_t offset) const;
    std::uint32_t peekd(std::uint16_t segment, std::uint16_t offset) const;
    void pokeb(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    void pokew(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
    void poked(std::uint16_t segment, std::uint16_t offset, std::uint32_t value);

    std::uint8_t readPhysical(std::uint32_t address) const { return bytes_[address & (kSize - 1)]; }
    void writePhysical(std::uint32_t address, std::uint8_t value) { bytes_[address & (kSize - 1)] = value; }
    std::uint16_t readPhysicalWord(std::uint32_t address) const;
    std::uint32_t readPhysicalDword(std::uint32_t address) const;
    void writePhysicalWord(std::uint32_t address, std::uint16_t value);
    void writePhysicalDword(std::uint32_t address, std::uint32_t value);

    // Direct view for bulk copies (the card's buffer into the analysis): kSize bytes.
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }

private:
    // The program uses a few kilobytes of the megabyte.
    ZeroedArray<std::uint8_t> bytes_{kSize};
};

}  // namespace machine
