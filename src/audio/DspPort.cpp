#include "audio/DspPort.h"

#include "audio/PollWait.h"
#include "machine/Pc.h"

namespace audio {

namespace {
constexpr int kBoundedWriteStatusReads = 65534;
constexpr int kResetDelayReads = 20;
constexpr int kResetAnswerTries = 32;
constexpr std::uint8_t kResetAnswer = 0xAA;
constexpr std::uint8_t kBit7 = 0x80;
}  // namespace

DspPort::DspPort(machine::Pc& machine, const SbCard& card) : machine_(machine), card_(card) {}

std::uint16_t DspPort::port(std::uint16_t offset) const { return static_cast<std::uint16_t>(card_.basePort + offset); }

bool DspPort::writePortBusy() { return (machine_.inb(port(kDspWritePort)) & kBit7) != 0; }

bool DspPort::writeBounded(std::uint8_t value) {
    int reads = 0;
    bool ready = false;
    pollUntil(machine_, kDspWaitLimit, [&] {
        if (reads == kBoundedWriteStatusReads) return true;
        ++reads;
        ready = !writePortBusy();
        return ready;
    });
    machine_.outb(port(kDspWritePort), value);
    return ready;
}

bool DspPort::Write(std::uint8_t value) {
    const bool ready = pollUntil(machine_, kDspWaitLimit, [&] { return !writePortBusy(); });
    machine_.outb(port(kDspWritePort), value);
    return ready;
}

std::optional<std::uint8_t> DspPort::Read() {
    const bool waiting =
        pollUntil(machine_, kDspWaitLimit, [&] { return (machine_.inb(port(kDspReadStatusPort)) & kBit7) != 0; });
    if (!waiting) return std::nullopt;
    return machine_.inb(port(kDspReadDataPort));
}

std::uint8_t DspPort::readStatus() { return machine_.inb(port(kDspReadStatusPort)); }

bool DspPort::reset() {
    machine_.outb(port(kDspResetPort), 1);
    for (int i = 0; i < kResetDelayReads; ++i) machine_.inb(port(kDspResetPort));
    machine_.outb(port(kDspResetPort), 0);
    // A port without a card reads FFh, so each read there ends at once with FFh.
    for (int i = 0; i < kResetAnswerTries; ++i) {
        const auto answer = Read();
        if (!answer) return false;
        if (*answer == kResetAnswer) return true;
    }
    return false;
}

void DspPort::mixerWrite(std::uint8_t reg, std::uint8_t value) {
    machine_.outb(port(kMixerIndexPort), reg);
    machine_.outb(port(kMixerDataPort), value);
}

}  // namespace audio
