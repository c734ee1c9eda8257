#include "machine/Dma8237.h"

#include <algorithm>

namespace machine {

namespace {
// Page register port of each channel.
constexpr std::array<std::uint16_t, 8> kPagePorts = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};

std::uint8_t byteOf(std::uint16_t value, bool high) { return static_cast<std::uint8_t>(high ? value >> 8 : value); }
std::uint16_t withByte(std::uint16_t value, std::uint8_t byte, bool high) {
    return high ? static_cast<std::uint16_t>((value & 0x00FF) | byte << 8)
                : static_cast<std::uint16_t>((value & 0xFF00) | byte);
}
}  // namespace

Dma8237::Dma8237(IoBus& bus, Memory& memory) {
    for (int n = 0; n < 8; ++n) {
        Channel& ch = channels_[static_cast<std::size_t>(n)];
        ch.memory = &memory;
        ch.statusBit = &controllers_[static_cast<std::size_t>(n / 4)].reachedTc[static_cast<std::size_t>(n % 4)];
        const std::uint16_t port = kPagePorts[static_cast<std::size_t>(n)];
        ports_.push_back(bus.claim(
            port, port, [&ch](std::uint16_t) { return ch.page; },
            [&ch](std::uint16_t, std::uint8_t value) { ch.page = value; }));
    }
    claimController(bus, 0);
    claimController(bus, 1);
}

void Dma8237::claimController(IoBus& bus, int index) {
    // Controller 0 answers 00h-0Fh; controller 1 answers the even ports C0h-DEh.
    if (index == 0) {
        ports_.push_back(bus.claim(
            0x00, 0x0F, [this](std::uint16_t port) { return readController(0, port); },
            [this](std::uint16_t port, std::uint8_t value) { writeController(0, port, value); }));
        return;
    }
    for (unsigned reg = 0; reg < 16; ++reg) {
        const auto port = static_cast<std::uint16_t>(0xC0 + reg * 2);
        ports_.push_back(bus.claim(
            port, port, [this, reg](std::uint16_t) { return readController(1, reg); },
            [this, reg](std::uint16_t, std::uint8_t value) { writeController(1, reg, value); }));
    }
}

std::uint8_t Dma8237::readController(int index, unsigned reg) {
    Controller& c = controllers_[static_cast<std::size_t>(index)];
    if (reg < 8) {
        Channel& ch = channelOf(index, reg / 2);
        const bool high = c.flipFlopHigh;
        c.flipFlopHigh = !c.flipFlopHigh;
        return byteOf((reg & 1) != 0 ? ch.count : ch.address, high);
    }
    if (reg == 8) {  // status: terminal counts reached, cleared by reading
        std::uint8_t status = 0;
        for (unsigned n = 0; n < 4; ++n) {
            if (c.reachedTc[n]) status = static_cast<std::uint8_t>(status | 1u << n);
            c.reachedTc[n] = false;
        }
        return status;
    }
    return 0xFF;  // write-only registers; no temporary register in device-to-memory transfers
}

void Dma8237::writeController(int index, unsigned reg, std::uint8_t value) {
    Controller& c = controllers_[static_cast<std::size_t>(index)];
    if (reg < 8) {
        Channel& ch = channelOf(index, reg / 2);
        const bool high = c.flipFlopHigh;
        c.flipFlopHigh = !c.flipFlopHigh;
        if ((reg & 1) != 0) {
            ch.baseCount = withByte(ch.baseCount, value, high);
            ch.count = ch.baseCount;
            ch.terminalCount = false;
        } else {
            ch.baseAddress = withByte(ch.baseAddress, value, high);
            ch.address = ch.baseAddress;
        }
        return;
    }
    switch (reg) {
    case 0x0A:  // single mask
        channelOf(index, value).masked = (value & 0x04) != 0;
        break;
    case 0x0B:  // mode
        channelOf(index, value).mode = value;
        break;
    case 0x0C:  // clear flip-flop
        c.flipFlopHigh = false;
        break;
    case 0x0D:  // master clear
        c.flipFlopHigh = false;
        c.reachedTc = {};
        for (unsigned n = 0; n < 4; ++n) channelOf(index, n).masked = true;
        break;
    case 0x0E:  // clear all masks
        for (unsigned n = 0; n < 4; ++n) channelOf(index, n).masked = false;
        break;
    case 0x0F:  // write all masks
        for (unsigned n = 0; n < 4; ++n) channelOf(index, n).masked = ((value >> n) & 1) != 0;
        break;
    default:  // command and request registers: nothing the machine's devices use
        break;
    }
}

bool Dma8237::Channel::deviceToMemory(std::uint8_t byte) {
    if (!takesBytes()) return false;
    const std::uint32_t physical = static_cast<std::uint32_t>(page) << 16 | address;
    // Pages above the first megabyte have no memory behind them here: the byte is lost.
    if (physical < Memory::kSize) memory->writePhysical(physical, byte);
    address = static_cast<std::uint16_t>((mode & kDecrement) != 0 ? address - 1 : address + 1);
    const bool passedZero = count == 0;
    count = static_cast<std::uint16_t>(count - 1);
    if (passedZero) reachTerminalCount();
    return true;
}

std::size_t Dma8237::Channel::deviceToMemoryRun(std::span<const std::uint8_t> bytes) {
    std::size_t moved = 0;
    while (moved < bytes.size() && takesBytes()) {
        // A run stops where the count passes 0 or the address wraps within its page, so within
        // it the bytes lie side by side and a page is in the first megabyte or wholly above it.
        const bool down = (mode & kDecrement) != 0;
        const std::size_t toTerminal = std::size_t{count} + 1;
        const std::size_t toWrap = down ? std::size_t{address} + 1 : 0x10000 - std::size_t{address};
        const std::size_t run = std::min({bytes.size() - moved, toTerminal, toWrap});
        const std::uint32_t physical = static_cast<std::uint32_t>(page) << 16 | address;
        if (physical < Memory::kSize) {
            const std::uint8_t* from = bytes.data() + moved;
            if (down) {
                std::uint8_t* to = memory->data() + physical;
                for (std::size_t i = 0; i < run; ++i) *(to - i) = from[i];
            } else {
                std::copy_n(from, run, memory->data() + physical);
            }
        }
        const auto step = static_cast<std::uint16_t>(run);
        address = static_cast<std::uint16_t>(down ? address - step : address + step);
        count = static_cast<std::uint16_t>(count - step);
        moved += run;
        if (run == toTerminal) reachTerminalCount();
    }
    return moved;
}

void Dma8237::Channel::reachTerminalCount() {
    *statusBit = true;
    if ((mode & kAutoInit) != 0) {
        address = baseAddress;
        count = baseCount;
    } else {
        terminalCount = true;
        masked = true;
    }
}

}  // namespace machine
