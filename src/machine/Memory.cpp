#include "machine/Memory.h"

#include <new>

namespace machine {

namespace {
std::uint16_t nextOffset(std::uint16_t offset, unsigned step) { return static_cast<std::uint16_t>(offset + step); }
}  // namespace

Memory::Memory() = default;

std::uint8_t Memory::peekb(std::uint16_t segment, std::uint16_t offset) const {
    return bytes_[physical(segment, offset)];
}

std::uint16_t Memory::peekw(std::uint16_t segment, std::uint16_t offset) const {
    return static_cast<std::uint16_t>(peekb(segment, offset) | peekb(segment, nextOffset(offset, 1)) << 8);
}

std::uint32_t Memory::peekd(std::uint16_t segment, std::uint16_t offset) const {
    return static_cast<std::uint32_t>(peekw(segment, offset)) |
           static_cast<std::uint32_t>(peekw(segment, nextOffset(offset, 2))) << 16;
}

void Memory::pokeb(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    bytes_[physical(segment, offset)] = value;
}

void Memory::pokew(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    pokeb(segment, offset, static_cast<std::uint8_t>(value));
    pokeb(segment, nextOffset(offset, 1), static_cast<std::uint8_t>(value >> 8));
}

void Memory::poked(std::uint16_t segment, std::uint16_t offset, std::uint32_t value) {
    pokew(segment, offset, static_cast<std::uint16_t>(value));
    pokew(segment, nextOffset(offset, 2), static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t Memory::readPhysicalWord(std::uint32_t address) const {
    return static_cast<std::uint16_t>(readPhysical(address) | readPhysical(address + 1) << 8);
}

std::uint32_t Memory::readPhysicalDword(std::uint32_t address) const {
    return static_cast<std::uint32_t>(readPhysicalWord(address)) |
           static_cast<std::uint32_t>(readPhysicalWord(address + 2)) << 16;
}

void Memory::writePhysicalWord(std::uint32_t address, std::uint16_t value) {
    writePhysical(address, static_cast<std::uint8_t>(value));
    writePhysical(address + 1, static_cast<std::uint8_t>(value >> 8));
}

void Memory::writePhysicalDword(std::uint32_t address, std::uint32_t value) {
    writePhysicalWord(address, static_cast<std::uint16_t>(value));
    writePhysicalWord(address + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace machine
