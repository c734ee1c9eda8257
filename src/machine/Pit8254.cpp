/*
 * Turns machine time into input clocks and whole count periods, and raises the interrupt line when
 * a period has ended. Nothing is decremented: the current count and the next event are worked out
 * from startClock_, count_ and periodsRaised_ when asked for. A control write stops the channel,
 * writeCounter() gathers the count's bytes, and load() sets a new start. From then on
 * nextEventAt() tells when the next period ends and advanceTo() raises it.
 */
#include "machine/Pit8254.h"

namespace machine {

namespace {
constexpr std::uint16_t kCounter0 = 0x40;
constexpr std::uint16_t kControl = 0x43;

// Each hex digit counts as a decimal one: 1234h becomes 1234.
std::uint32_t fromBcd(std::uint32_t raw) {
    return (raw >> 12 & 0xF) * 1000 + (raw >> 8 & 0xF) * 100 + (raw >> 4 & 0xF) * 10 + (raw & 0xF);
}
}  // namespace

Pit8254::Pit8254(IoBus& bus, Clock& clock, IrqLine& irq0) : clock_(clock), irq_(irq0) {
    // The BIOS leaves channel 0 in mode 3 with count 65536, running since power-on.
    startClock_ = clocksAt(clock.now());
    counterPort_ = bus.claim(
        kCounter0, kCounter0, [this](std::uint16_t) { return readCounter(); },
        [this](std::uint16_t, std::uint8_t value) { writeCounter(value); });
    controlPort_ =
        bus.claim(kControl, kControl, nullptr, [this](std::uint16_t, std::uint8_t value) { writeControl(value); });
}

// Split at whole seconds so that hours of machine time cannot overflow the products.
std::int64_t Pit8254::clocksAt(Nanos t) { return t / kSecond * kInputHz + t % kSecond * kInputHz / kSecond; }

// Rounds up, the counterpart of the floor in clocksAt(). Clock 1 falls at about 838.1 ns and gives
// 839; at 838 clocksAt() would still say 0, and a wake at that time would find the period
// unfinished.
Nanos Pit8254::timeOfClock(std::int64_t clocks) {
    const std::int64_t rest = clocks % kInputHz;
    return clocks / kInputHz * kSecond + (rest * kSecond + kInputHz - 1) / kInputHz;
}

void Pit8254::advanceTo(Nanos now) {
    if (!running_) return;
    const std::int64_t periods = (clocksAt(now) - startClock_) / count_;
    if (periods <= periodsRaised_) return;
    // Periods that passed without a poll point merge into one request, as the IRQ edge would.
    irq_.raise();
    if (periodic()) {
        // Takes over the full number of periods, not one more: if three have passed, one request
        // is raised and the next event is the end of the fourth.
        periodsRaised_ = periods;
    } else {
        running_ = false;  // a one-shot mode has had its terminal count
    }
}

Nanos Pit8254::nextEventAt() const {
    if (!running_) return kNever;
    // Counted from the load and not from the last call, so late polls do not make the timer drift.
    return timeOfClock(startClock_ + (periodsRaised_ + 1) * count_);
}

void Pit8254::writeControl(std::uint8_t value) {
    if ((value >> 6) != 0) return;  // channels 1 and 2 are not fitted; read-back is not needed
    const std::uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // counter latch
        // A second latch command before the first value has been read is ignored, and the first
        // value stays.
        if (!latched_) {
            latch_ = currentCount();
            latched_ = true;
            readHigh_ = false;
        }
        return;
    }
    access_ = access;
    mode_ = static_cast<std::uint8_t>((value >> 1) & 7);
    if (mode_ >= 6) mode_ = static_cast<std::uint8_t>(mode_ - 4);  // 6 and 7 are 2 and 3
    bcd_ = (value & 1) != 0;
    // The old count stops here, and a half-written count or a held latch is forgotten, so the next
    // byte on 40h starts a fresh sequence.
    running_ = false;
    writeHigh_ = false;
    readHigh_ = false;
    latched_ = false;
}

void Pit8254::writeCounter(std::uint8_t value) {
    if (access_ == 1) return load(value);
    // The single byte is the high half and the low half is zero: 10h loads 1000h.
    if (access_ == 2) return load(static_cast<std::uint32_t>(value) << 8);
    if (!writeHigh_) {
        lowByte_ = value;
        writeHigh_ = true;
        // The first byte of a pair stops the counting until the second arrives. 34h then 12h loads
        // 1234h.
        running_ = false;
        return;
    }
    writeHigh_ = false;
    load(static_cast<std::uint32_t>(value) << 8 | lowByte_);
}

void Pit8254::load(std::uint32_t raw) {
    std::uint32_t count = bcd_ ? fromBcd(raw) : raw;
    // Zero stands for the largest count, one more than the digits can hold. It also keeps the
    // divisions by count_ away from zero.
    if (count == 0) count = bcd_ ? 10000 : 65536;
    count_ = count;
    startClock_ = clocksAt(clock_.now());
    periodsRaised_ = 0;
    running_ = mode_ != 1 && mode_ != 5;
}

std::uint16_t Pit8254::currentCount() const {
    if (!running_) return static_cast<std::uint16_t>(count_);
    // Runs from count_ down to 1 in each period: with a count of 1000 and 2300 clocks gone, 300
    // are into the period and 700 is read. A full 65536 reads as 0 in 16 bits.
    const std::int64_t elapsed = (clocksAt(clock_.now()) - startClock_) % count_;
    return static_cast<std::uint16_t>(count_ - static_cast<std::uint32_t>(elapsed));
}

std::uint8_t Pit8254::readCounter() {
    const std::uint16_t value = latched_ ? latch_ : currentCount();
    std::uint8_t byte = 0;
    if (access_ == 1) {
        byte = static_cast<std::uint8_t>(value);
        latched_ = false;
    } else if (access_ == 2) {
        byte = static_cast<std::uint8_t>(value >> 8);
        latched_ = false;
    } else {
        byte = static_cast<std::uint8_t>(readHigh_ ? value >> 8 : value);
        // The latch is released only after the high byte, so both halves come from one moment.
        // Without a latch each read takes the count afresh.
        if (readHigh_) latched_ = false;
        readHigh_ = !readHigh_;
    }
    return byte;
}

}  // namespace machine
