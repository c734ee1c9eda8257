#pragma once
#include <array>
#include <cstdint>

#include "audio/DspPort.h"
#include "audio/SbCard.h"

namespace machine {
class Pc;
}

namespace audio {

// The lines a card may be jumpered to, in the order they are tried.
inline constexpr std::array<std::uint8_t, 5> kCandidateIrqs = {2, 3, 5, 7, 10};

// Finds the card's IRQ line by making the DSP raise an interrupt with every candidate line
// open. A small handler on each candidate line stores its number in card.irqLine; that byte is
// all the handlers and the waiting loop share. Vectors and masks are changed only with
// interrupts disabled and are exactly as found once this returns. True when a line answered.
bool detectIrq(machine::Pc& machine, SbCard& card, DspPort& dsp);

}  // namespace audio
