#pragma once
#include <cstdint>

namespace machine {

// How the machine's sound card is fitted: where it answers, which lines it uses, which DSP it
// reports. A card that is not present claims no ports, so every probe of it reads FFh.
struct SoundCardConfig {
    bool present = true;
    std::uint16_t basePort = 0x220;
    std::uint8_t irq = 5;
    std::uint8_t dmaChannel = 1;
    std::uint16_t dspVersion = 0x040D;  // major << 8 | minor: 4.13
    // How far the card's crystal is off: its ADC really samples at the time constant's rate times
    // this (1.1 is a card 10 % fast). Above 0.
    double clockScale = 1.0;
};

}  // namespace machine
