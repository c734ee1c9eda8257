#include "audio/IrqDetection.h"

#include <atomic>

#include "audio/PollWait.h"
#include "machine/InterruptHandler.h"
#include "machine/Pc.h"

namespace audio {

namespace {

constexpr int kMaxPolls = 2048;

// The byte an interrupt handler writes: read and written as a whole each time, never cached.
std::atomic_ref<std::uint8_t> shared(std::uint8_t& byte) { return std::atomic_ref<std::uint8_t>(byte); }

machine::InterruptHandler detectionHandler(machine::Pc& machine, SbCard& card, std::uint8_t line) {
    return machine::InterruptHandler([&machine, &card, line] {
        shared(card.irqLine).store(line, std::memory_order_relaxed);
        machine.inb(static_cast<std::uint16_t>(card.basePort + kDspReadStatusPort));
        machine.outb(kMasterPicCommand, kEndOfInterrupt);
        if (line > 7) machine.outb(kSlavePicCommand, kEndOfInterrupt);
    });
}

}  // namespace

bool detectIrq(machine::Pc& machine, SbCard& card, DspPort& dsp) {
    const std::uint8_t savedSlaveMask = machine.inb(kSlavePicMask);
    const std::uint8_t savedMasterMask = machine.inb(kMasterPicMask);
    std::array<machine::InterruptHandler, kCandidateIrqs.size()> savedVectors;

    machine.cli();
    for (std::size_t i = 0; i < kCandidateIrqs.size(); ++i) {
        const std::uint8_t line = kCandidateIrqs[i];
        const std::uint8_t vector = vectorOfIrq(line);
        savedVectors[i] = machine.getVector(vector);
        machine.setVector(vector, detectionHandler(machine, card, line));
        const auto open = static_cast<std::uint16_t>(~(1u << line));
        machine.outb(kSlavePicMask, static_cast<std::uint8_t>(machine.inb(kSlavePicMask) & (open >> 8)));
        machine.outb(kMasterPicMask, static_cast<std::uint8_t>(machine.inb(kMasterPicMask) & (open & 0xFF)));
    }
    machine.sti();

    shared(card.irqLine).store(0, std::memory_order_relaxed);
    dsp.writeBounded(kDspForceInterrupt8);
    // The DSP raises its interrupt within microseconds. A poll point may wait for the machine's
    // next event, up to a timer tick on a live machine, so the 2048 polls are also held to the
    // DSP's time bound: a card on a line that is not a candidate must not hold up the start.
    int polls = 0;
    pollUntil(machine, kDspWaitLimit,
              [&] { return shared(card.irqLine).load(std::memory_order_relaxed) != 0 || polls++ == kMaxPolls; });

    machine.cli();
    for (std::size_t i = 0; i < kCandidateIrqs.size(); ++i)
        machine.setVector(vectorOfIrq(kCandidateIrqs[i]), savedVectors[i]);
    machine.outb(kSlavePicMask, savedSlaveMask);
    machine.outb(kMasterPicMask, savedMasterMask);
    machine.sti();

    return shared(card.irqLine).load(std::memory_order_relaxed) != 0;
}

}  // namespace audio
