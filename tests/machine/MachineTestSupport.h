#pragma once
// Small pieces every machine test uses: a quiet machine configuration and poll loops.
#include <cstdint>
#include <sstream>

#include "machine/Machine.h"

namespace machine::test {

// A virtual machine with an empty environment whose console goes to `console`.
inline MachineConfig quietConfig(std::ostringstream& console, bool withCard = false) {
    MachineConfig config;
    config.soundCard.present = withCard;
    config.dos.environment.emplace();
    config.dos.console = &console;
    return config;
}

// Poll points until the machine's clock reaches `until`.
inline void pollUntil(Machine& machine, Nanos until) {
    while (machine.clock().now() < until) machine.poll();
}

// What `read` gives at machine time `at`, taken by a host event at that moment while the
// machine polls its way there.
template <typename Read>
auto valueAt(Machine& machine, Nanos at, Read read) {
    decltype(read()) value{};
    bool taken = false;
    machine.schedule(at, [&] {
        value = read();
        taken = true;
    });
    while (!taken) machine.poll();
    return value;
}

// Poll points until `done` holds or `limit` of machine time has passed; returns `done`.
template <typename Predicate>
bool pollFor(Machine& machine, Nanos limit, Predicate done) {
    const Nanos end = machine.clock().now() + limit;
    while (!done()) {
        if (machine.clock().now() >= end) return false;
        machine.poll();
    }
    return true;
}

// The way a driver programs a device-to-memory transfer of n bytes on a channel: mask, clear
// the flip-flop, mode, address low/high, count n-1 low/high, page, unmask.
inline void programTransfer(Machine& m, int channel, std::uint8_t page, std::uint16_t address, std::uint16_t bytes,
                            std::uint8_t modeBase = 0x44) {
    static constexpr std::uint16_t kPagePorts[8] = {0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};
    const bool high = channel >= 4;
    const int local = channel & 3;
    const std::uint16_t maskPort = high ? 0xD4 : 0x0A;
    const std::uint16_t modePort = high ? 0xD6 : 0x0B;
    const std::uint16_t flipFlopPort = high ? 0xD8 : 0x0C;
    const auto addressPort = static_cast<std::uint16_t>(high ? 0xC0 + local * 4 : local * 2);
    const auto countPort = static_cast<std::uint16_t>(high ? 0xC2 + local * 4 : local * 2 + 1);
    const auto count = static_cast<std::uint16_t>(bytes - 1);
    m.outb(maskPort, static_cast<std::uint8_t>(4 + local));
    m.outb(flipFlopPort, 0);
    m.outb(modePort, static_cast<std::uint8_t>(modeBase + local));
    m.outb(addressPort, static_cast<std::uint8_t>(address));
    m.outb(addressPort, static_cast<std::uint8_t>(address >> 8));
    m.outb(countPort, static_cast<std::uint8_t>(count));
    m.outb(countPort, static_cast<std::uint8_t>(count >> 8));
    m.outb(kPagePorts[channel], page);
    m.outb(maskPort, static_cast<std::uint8_t>(local));
}

// Reads a channel's current count through its port, low byte then high byte.
inline std::uint16_t readCount(Machine& m, int channel) {
    const bool high = channel >= 4;
    const int local = channel & 3;
    const auto countPort = static_cast<std::uint16_t>(high ? 0xC2 + local * 4 : local * 2 + 1);
    m.outb(high ? 0xD8 : 0x0C, 0);
    const std::uint8_t low = m.inb(countPort);
    const std::uint8_t hi = m.inb(countPort);
    return static_cast<std::uint16_t>(low | hi << 8);
}

}  // namespace machine::test
