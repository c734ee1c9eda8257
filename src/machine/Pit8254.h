#pragma once
#include <cstdint>

#include "machine/Clock.h"
#include "machine/IoBus.h"
#include "machine/IrqLine.h"
#include "machine/TimedDevice.h"

namespace machine {

// Channel 0 of the 8254 interval timer, the one wired to IRQ 0. It counts the 1 193 180 Hz input
// clock down from its count (0 means 65536) and raises IRQ 0 once per period: 18.2065 times a
// second at the count the BIOS leaves, 65536. Control word at 43h, count at 40h (low then high,
// or one byte, as the access field says). Modes 2 and 3 repeat; modes 0 and 4 raise once; modes
// 1 and 5 wait for a gate trigger that channel 0 never gets. Channels 1 and 2 are not fitted.
//
// Writing a control word for channel 0 stops it until its new count is complete, as on the chip;
// the first period then starts at the moment the count is loaded. A read of 40h gives the
// current count, counted as in mode 2 whatever the mode.
class Pit8254 : public TimedDevice {
public:
    static constexpr std::int64_t kInputHz = 1'193'180;

    Pit8254(IoBus& bus, Clock& clock, IrqLine& irq0);
    Pit8254(const Pit8254&) = delete;
    Pit8254& operator=(const Pit8254&) = delete;

    void advanceTo(Nanos now) override;
    Nanos nextEventAt() const override;

    std::uint32_t count() const { return count_; }  // 1..65536
    std::uint8_t mode() const { return mode_; }
    bool running() const { return running_; }

    static std::int64_t clocksAt(Nanos t);          // input clocks elapsed by time t (floor)
    static Nanos timeOfClock(std::int64_t clocks);  // earliest time at which `clocks` have elapsed

private:
    std::uint8_t readCounter();
    void writeCounter(std::uint8_t value);
    void writeControl(std::uint8_t value);
    void load(std::uint32_t raw);
    std::uint16_t currentCount() const;
    bool periodic() const { return mode_ == 2 || mode_ == 3; }

    Clock& clock_;
    IrqLine& irq_;
    std::uint32_t count_ = 65536;
    std::uint8_t mode_ = 3;
    std::uint8_t access_ = 3;  // 1 low byte, 2 high byte, 3 low then high
    bool bcd_ = false;
    bool running_ = true;
    std::int64_t startClock_ = 0;     // input clock at which the count was loaded
    std::int64_t periodsRaised_ = 0;  // periods since then that have raised IRQ 0
    bool writeHigh_ = false;          // the next count byte written is the high one
    std::uint8_t lowByte_ = 0;
    bool readHigh_ = false;
    bool latched_ = false;
    std::uint16_t latch_ = 0;
    PortClaim counterPort_;
    PortClaim controlPort_;
};

}  // namespace machine
