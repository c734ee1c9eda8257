#pragma once
#include <cstdint>

namespace machine {

// A listener on the machine's buses, for tests that check what the program does to the hardware:
// it sees every port access and every CPU access to video memory, in the order the program makes
// them, after the device has acted. On a port read it gives the byte the program receives, which
// is the device's unless a test stands in for it (a card that stops answering). One tap at a
// time; with none fitted the bus and the CPU's video memory access only test a pointer.
class Tap {
public:
    virtual ~Tap() = default;
    virtual std::uint8_t portRead(std::uint16_t /*port*/, std::uint8_t value) { return value; }
    virtual void portWritten(std::uint16_t /*port*/, std::uint8_t /*value*/) {}
    // Video memory at A000:offset: the byte the read answered, the byte the CPU wrote.
    virtual void videoRead(std::uint16_t /*offset*/, std::uint8_t /*value*/) {}
    virtual void videoWritten(std::uint16_t /*offset*/, std::uint8_t /*value*/) {}
};

}  // namespace machine
