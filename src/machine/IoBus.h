#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/Clock.h"

namespace machine {

// The 64 K port space of the ISA bus. Devices claim port ranges with read and write handlers; an
// unclaimed port reads FFh (nobody drives the data lines) and swallows writes. Every access costs
// the machine about one microsecond, so a program that polls a status port lets time pass.
class IoBus {
public:
    using ReadHandler = std::function<std::uint8_t(std::uint16_t port)>;
    using WriteHandler = std::function<void(std::uint16_t port, std::uint8_t value)>;

    static constexpr Nanos kAccessCost = kMicrosecond;

    explicit IoBus(Clock& clock);

    // Claims ports first..last (inclusive). A later claim of the same port replaces the earlier.
    void claim(std::uint16_t first, std::uint16_t last, ReadHandler read, WriteHandler write);
    void release(std::uint16_t first, std::uint16_t last);

    std::uint8_t inb(std::uint16_t port);
    void outb(std::uint16_t port, std::uint8_t value);
    // A 16-bit OUT: the low byte goes to port, the high byte to port + 1.
    void outw(std::uint16_t port, std::uint16_t value);

    std::uint64_t accessCount() const { return accesses_; }

private:
    struct Claim {
        ReadHandler read;
        WriteHandler write;
    };
    Clock& clock_;
    std::vector<std::int32_t> owner_;  // per port: index into claims_, or -1
    std::vector<Claim> claims_;
    std::uint64_t accesses_ = 0;
};

}  // namespace machine
