#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "machine/InterruptVectors.h"
#include "machine/IoBus.h"
#include "machine/Memory.h"

namespace machine {

// The parts of the BIOS the program relies on: the timer tick (the handler at vector 08h that
// keeps the tick counter in the BIOS data area) and the keyboard buffer behind int 16h.
class Bios {
public:
    static constexpr std::uint16_t kDataSegment = 0x0040;
    static constexpr std::uint16_t kTickCounterOffset = 0x006C;   // 32-bit ticks since midnight
    static constexpr std::uint16_t kMidnightFlagOffset = 0x0070;  // set when the counter wraps
    static constexpr std::uint32_t kTicksPerDay = 0x1800B0;       // 1 573 040
    static constexpr std::uint8_t kTimerVector = 0x08;
    static constexpr std::uint8_t kUserTickVector = 0x1C;
    static constexpr std::size_t kKeyboardCapacity = 15;  // the BIOS ring of 16 words keeps one free

    // `pollPoint` is the machine's poll: the keyboard services are poll points, as they are
    // called from the program's waiting loops.
    Bios(Memory& memory, InterruptVectors& vectors, IoBus& bus, std::uint32_t initialTicks,
         std::function<void()> pollPoint);

    std::uint32_t ticks() const;
    void setTicks(std::uint32_t ticks);
    // Ticks since the host's local midnight, for a machine that follows the wall clock.
    static std::uint32_t ticksSinceHostMidnight();
    // The handler the BIOS puts at vector 08h: counts the tick, wraps at midnight, calls the
    // user hook at vector 1Ch, then ends the interrupt at the master controller.
    const InterruptHandler& timerHandler() const { return timerHandler_; }

    // Host side: queues a key code (scan code << 8 | character). False when the buffer is full
    // and the key is lost, as on the real keyboard.
    bool pushKey(std::uint16_t code);
    // int 16h AH=01h: the next key without taking it, or nothing.
    std::optional<std::uint16_t> keyAvailable();
    // int 16h AH=00h: takes the next key. The real call waits for one; here it never blocks and
    // gives nothing when the buffer is empty, so a caller that wants to wait loops on poll points.
    std::optional<std::uint16_t> readKey();
    std::size_t keysWaiting() const { return keys_.size(); }

private:
    void timerTick();

    Memory& memory_;
    InterruptVectors& vectors_;
    IoBus& bus_;
    std::function<void()> pollPoint_;
    InterruptHandler timerHandler_;
    std::deque<std::uint16_t> keys_;
};

}  // namespace machine
