#include "audio/SoundBlaster.h"

#include <array>

#include "audio/BlasterVariable.h"
#include "audio/IrqDetection.h"
#include "machine/Pc.h"

namespace audio {

namespace {

constexpr std::array<std::uint16_t, 6> kCandidatePorts = {0x220, 0x210, 0x230, 0x240, 0x250, 0x260};
// Identify answers the complement of its argument.
constexpr std::uint8_t kIdentifyArgument = 0xAA;
constexpr std::uint8_t kIdentifyAnswer = 0x55;
// Versions 1.01 and older cannot do what the program needs.
constexpr std::uint16_t kOldestRejectedVersion = 0x0101;

struct MixerStep {
    std::uint8_t reg;
    std::uint8_t value;
};
// Reset; output and stereo switch cleared; microphone level 7; line level 15 left and right;
// input from the microphone (source field 2 in bits 2-1, with the filter bits 2 << 3).
constexpr std::array<MixerStep, 5> kRecordingMixer = {{
    {0x00, 0x00},
    {0x0E, 0x00},
    {0x0A, 0x07},
    {0x2E, 15 << 4 | 15},
    {0x0C, 2 << 3 | 2 << 1},
}};

}  // namespace

SoundBlaster::SoundBlaster(machine::Pc& machine)
    : machine_(machine), dsp_(machine, card_), dmaPorts_(dmaPortSetFor(card_.dmaChannel)) {}

bool SoundBlaster::SbReadBlaster() {
    const auto value = machine_.dos().getEnv("BLASTER");
    if (!value) return false;
    const BlasterFields fields = parseBlaster(*value);
    if (fields.basePort >= 0) card_.basePort = static_cast<std::uint16_t>(fields.basePort);
    if (fields.dma >= 0) card_.dmaChannel = static_cast<std::uint8_t>(fields.dma & 0xFF);
    // Detection always replaces the line; it is kept only as given.
    if (fields.irq >= 0) card_.irqLine = static_cast<std::uint8_t>(fields.irq & 0xFF);
    return fields.anyPresent();
}

bool SoundBlaster::SbResetDsp() { return dsp_.reset(); }

bool SoundBlaster::SbDetectIrq() { return detectIrq(machine_, card_, dsp_); }

bool SoundBlaster::SbProbe() {
    if (!SbResetDsp()) return false;

    dsp_.writeBounded(kDspIdentify);
    dsp_.writeBounded(kIdentifyArgument);
    const auto identity = dsp_.Read();
    if (!identity || *identity != kIdentifyAnswer) return false;

    dsp_.writeBounded(kDspGetVersion);
    const auto major = dsp_.Read();
    if (!major) return false;
    const auto minor = dsp_.Read();
    if (!minor) return false;
    card_.dspVersion = static_cast<std::uint16_t>(*major << 8 | *minor);
    if (card_.dspVersion <= kOldestRejectedVersion) return false;

    return SbDetectIrq();
}

bool SoundBlaster::probeCandidates() {
    for (const std::uint16_t port : kCandidatePorts) {
        card_.basePort = port;
        if (SbProbe()) return true;
    }
    return false;
}

void SoundBlaster::SbOpen() {
    machine::Dos& dos = machine_.dos();
    dos.exitChain().install([this] { SbClose(); });

    // A variable that names the card settles its port: no other port is tried.
    const bool found = SbReadBlaster() ? SbProbe() : probeCandidates();
    if (!found) {
        dos.printLine("SoundBlaster is not detected.");
        dos.terminate(1);
    }

    deriveIrqFields(card_);
    dmaPorts_ = dmaPortSetFor(card_.dmaChannel);
    if (!buffer_.allocate(dos.heap())) {
        dos.printLine("Not enough memory");
        dos.terminate(1);
    }

    savedVector_ = machine_.getVector(card_.interruptVector);
    machine_.setVector(card_.interruptVector, machine::InterruptHandler([this] { onCaptureInterrupt(); }));
    captureFirstBlock();
    opened_ = true;
}

void SoundBlaster::SbMixerWrite(std::uint8_t reg, std::uint8_t value) { dsp_.mixerWrite(reg, value); }

void SoundBlaster::SbSetupMixer() {
    for (const MixerStep& step : kRecordingMixer) SbMixerWrite(step.reg, step.value);
}

void SoundBlaster::unmaskIrq() {
    const std::uint8_t mask = machine_.inb(card_.picMaskPort);
    machine_.outb(card_.picMaskPort, static_cast<std::uint8_t>(mask & card_.irqBitComplement));
}

void SoundBlaster::maskIrq() {
    const std::uint8_t mask = machine_.inb(card_.picMaskPort);
    machine_.outb(card_.picMaskPort, static_cast<std::uint8_t>(mask | card_.irqBit));
}

void SoundBlaster::SbClose() {
    if (!opened_) return;
    // A transfer that never ends (a card gone silent) is not waited for beyond the bound.
    waitBlockDone();
    SbStopDma();
    SbResetDsp();
    buffer_.Release(machine_.dos().heap());
    maskIrq();
    machine_.setVector(card_.interruptVector, savedVector_);
    opened_ = false;
}

}  // namespace audio
