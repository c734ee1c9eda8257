#include "machine/Machine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "machine/LiveClock.h"
#include "machine/VirtualClock.h"

namespace machine {

namespace {

// At power-on the BIOS leaves the timer, the keyboard and the cascade open; every other line
// stays masked until its driver opens it. On the slave only line 1 (IRQ 9) is open, because the
// BIOS sends it on to vector 0Ah, where a card jumpered to IRQ 2 is served.
constexpr std::uint8_t kMasterMaskAtPowerOn = 0xF8;
constexpr std::uint8_t kSlaveMaskAtPowerOn = 0xFD;
constexpr int kCascadeLine = 2;
constexpr std::uint8_t kIrq9Vector = 0x71;
constexpr std::uint8_t kIrq2Vector = 0x0A;
// Nested deliveries (handlers that enable interrupts) are bounded by the priority levels; this
// only stops a runaway.
constexpr int kMaxDeliveryDepth = 32;
// How long a live wait that needs no tick may sleep when nothing else is due: the capture
// device's health is looked at only at poll points, and a wait's own time limit is seen only when
// machine time moves.
constexpr Nanos kLongestSleepPastTicks = 250 * kMillisecond;

std::unique_ptr<Clock> makeClock(ClockKind kind) {
    if (kind == ClockKind::Live) return std::make_unique<LiveClock>();
    return std::make_unique<VirtualClock>();
}

const SoundCardConfig& checked(const SoundCardConfig& card) {
    if (card.present && card.irq > 15)
        throw std::invalid_argument("sound card IRQ " + std::to_string(card.irq) + " does not exist (0-15)");
    if (card.present && card.dmaChannel > 7)
        throw std::invalid_argument("sound card DMA channel " + std::to_string(card.dmaChannel) +
                                    " does not exist (0-7)");
    return card;
}

// Restores the CPU's interrupt flag when a handler returns, as IRET does.
class InterruptFrame {
public:
    InterruptFrame(bool& flag, int& depth) : flag_(flag), saved_(flag), depth_(depth) {
        flag_ = false;
        ++depth_;
    }
    ~InterruptFrame() {
        flag_ = saved_;
        --depth_;
    }
    InterruptFrame(const InterruptFrame&) = delete;
    InterruptFrame& operator=(const InterruptFrame&) = delete;

private:
    bool& flag_;
    bool saved_;
    int& depth_;
};

}  // namespace

Machine::Machine(const MachineConfig& config) : Machine(config, makeClock(config.clock)) {
    // Nothing wakes the machine's own live clock but the audio thread.
    liveWaitLimit_ = kMillisecond;
}

Machine::Machine(const MachineConfig& config, std::unique_ptr<Clock> clock)
    : Pc(config, std::move(clock)),
      masterPic_(bus_, 0x20, 0x08, kMasterMaskAtPowerOn),
      slavePic_(bus_, 0xA0, 0x70, kSlaveMaskAtPowerOn),
      pit_(bus_, *clock_, masterPic_.line(0)),
      dma_(bus_, memory_) {
    masterPic_.attachSlave(slavePic_, kCascadeLine);
    vectors_.set(kIrq9Vector, InterruptHandler([this] {
                     bus_.outb(0xA0, Pic8259::kNonSpecificEoi);
                     vectors_.call(kIrq2Vector);
                 }));
    attach(pit_);
    attach(vga_);
    const SoundCardConfig& card = checked(config.soundCard);
    if (card.present) {
        soundCard_ = std::make_unique<SoundCard>(bus_, *clock_, card, irqLine(card.irq), dma_.channel(card.dmaChannel));
        attach(*soundCard_);
    }
}

Machine::~Machine() = default;

int Machine::run(const std::function<void()>& program) {
    int code = 0;
    try {
        program();
    } catch (const ProgramTerminated& terminated) {
        code = terminated.code;
    } catch (...) {
        // Not an end the program asked for, but the hardware is still given back.
        dos_.exitChain().run(1);
        throw;
    }
    code = dos_.exitChain().run(code);
    return code;
}

// A sound cast: Pc is constructed only as the base of a Machine.
Machine& Pc::machine() { return static_cast<Machine&>(*this); }

void Pc::sti() {
    interruptsEnabled_ = true;
    machine().deliverInterrupts();
}

IrqLine& Machine::irqLine(int irq) {
    // IRQ 2 on the bus is the master's line 2 (vector 0Ah); 8-15 are the slave's lines.
    if (irq >= 8) return slavePic_.line(irq - 8);
    return masterPic_.line(irq);
}

void Machine::detach(TimedDevice& device) {
    devices_.erase(std::remove(devices_.begin(), devices_.end(), &device), devices_.end());
}

void Pc::poll() { machine().pollPoint(true); }

void Pc::pollAwaitingDevice() { machine().pollPoint(false); }

void Machine::pollPoint(bool ticksAwaited) {
    // Live machine time moves on to the wall clock, event by event: after a stall of the host
    // thread each due event still happens at its own time, one poll point after the other.
    if (!clock_->isVirtual()) clock_->catchUp(nextEventAt(vga_.retraceWatched()));
    // Whatever is due now comes first. Only when nothing happened does the machine wait, and then
    // it serves the event it waited for at once: a loop that polls for a flag an interrupt sets
    // leaves the loop at the moment of the interrupt, not one event later.
    if (service()) return;
    waitForNextEvent(ticksAwaited);
    service();
}

bool Machine::service() {
    const Nanos now = clock_->now();
    // While ticks a sleep passed are caught up, a device the host feeds takes nothing yet: what
    // the host brought came after them. Its own events are never due before that moment, or the
    // sleep would have ended there.
    const bool hostHeld = now < hostHeldUntil_;
    for (TimedDevice* device : devices_) {
        if (hostHeld && device != &pit_ && device != &vga_ && device->nextEventAt() > now) continue;
        device->advanceTo(now);
    }
    bool happened = deliverInterrupts();
    if (schedule_.runDue(now)) {
        happened = true;
        deliverInterrupts();
    }
    return happened;
}

bool Machine::deliverInterrupts() {
    if (deliveryDepth_ >= kMaxDeliveryDepth) return false;
    bool delivered = false;
    while (interruptsEnabled_ && masterPic_.hasRequest()) {
        const std::uint8_t vector = masterPic_.acknowledge();
        InterruptFrame frame(interruptsEnabled_, deliveryDepth_);
        delivered = true;
        vectors_.call(vector);
    }
    if (interruptsEnabled_ && mouse_.hasPending()) {
        InterruptFrame frame(interruptsEnabled_, deliveryDepth_);
        delivered = true;
        mouse_.deliverPending();
    }
    return delivered;
}

Nanos Machine::nextEventAt(bool retraceMatters, bool tickMatters) const {
    Nanos next = schedule_.nextAt();
    for (const TimedDevice* device : devices_) {
        if (device == &vga_ && !retraceMatters) continue;
        if (device == &pit_ && !tickMatters) continue;
        next = std::min(next, device->nextEventAt());
    }
    return next;
}

void Machine::waitForNextEvent(bool ticksAwaited) {
    const Nanos now = clock_->now();
    const bool retraceWatched = vga_.takeRetraceWatched();
    const bool retraceMatters = clock_->isVirtual() || retraceWatched;
    // With interrupts disabled a tick would stay pending and merge with the next: not skipped.
    if (!clock_->isVirtual() && !ticksAwaited && interruptsEnabled_) {
        sleepPastTicks(retraceMatters);
        return;
    }
    Nanos next = nextEventAt(retraceMatters);
    if (clock_->isVirtual()) {
        // Nothing scheduled at all: let a millisecond pass so that waiting loops still end.
        if (next == kNever) next = now + kMillisecond;
        // An event already due is handled at the next poll point; time still moves a little so
        // that a loop of poll points can never stand still.
        clock_->waitUntil(std::max(next, now + 1));
    } else {
        clock_->waitUntil(liveWaitLimit_ == kNever ? next : std::min(next, now + liveWaitLimit_));
    }
}

void Machine::sleepPastTicks(bool retraceMatters) {
    const Nanos now = clock_->now();
    const Nanos deadline =
        std::min(nextEventAt(retraceMatters, false), now + std::min(liveWaitLimit_, kLongestSleepPastTicks));
    if (pit_.nextEventAt() >= deadline) {
        clock_->waitUntil(deadline);
        return;
    }
    // The wall clock may pass ticks now. What woke the sleep arrived at about the moment it woke,
    // and no later than the deadline, the first event other than a tick.
    const Nanos woke = clock_->sleepUntil(deadline);
    if (woke > pit_.nextEventAt()) hostHeldUntil_ = std::min(woke, deadline);
    // The first tick passed, or the wall clock; the poll points after this one deliver the rest.
    clock_->catchUp(nextEventAt(retraceMatters));
}

}  // namespace machine
