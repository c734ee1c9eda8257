#pragma once
#include <cstdint>
#include <optional>

#include "audio/SbCard.h"

namespace machine {
class Pc;
}

namespace audio {

// Byte-wise talk with the card's DSP and mixer at the base port of an SbCard.
//
// Every wait polls the machine, and every wait has a bound: the write waits while bit 7 of the
// write port says busy, the read waits for bit 7 of the read-status port. A card that reset but
// then stopped answering would otherwise stall the program for good.
class DspPort {
public:
    DspPort(machine::Pc& machine, const SbCard& card);

    // Waits while the DSP is busy for at most 65534 status reads (and never longer than the DSP
    // wait limit), then writes whether or not the DSP became ready. False when it never did.
    bool writeBounded(std::uint8_t value);
    // Waits while the DSP is busy for at most the DSP wait limit, then writes. False when the
    // wait expired; the byte is written anyway, as the card may still take it.
    bool Write(std::uint8_t value);
    // Waits for a byte from the DSP; nothing when none came within the DSP wait limit.
    std::optional<std::uint8_t> Read();
    // Reads the read-status port once: this also acknowledges the DSP's 8-bit interrupt.
    std::uint8_t readStatus();
    // 1, twenty reads of the reset port as a delay, 0; then up to 32 bytes looking for AAh.
    bool reset();

    // Register number to base + 04h, then the value to base + 05h.
    void mixerWrite(std::uint8_t reg, std::uint8_t value);

private:
    std::uint16_t port(std::uint16_t offset) const;
    bool writePortBusy();

    machine::Pc& machine_;
    const SbCard& card_;
};

}  // namespace audio
