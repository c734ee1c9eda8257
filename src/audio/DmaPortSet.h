#pragma once
#include <cstdint>

namespace audio {

// The 8237 ports and values that drive one DMA channel for the card's input transfers.
struct DmaPortSet {
    std::uint16_t singleMaskPort = 0x0A;
    std::uint16_t modePort = 0x0B;
    std::uint16_t clearFlipFlopPort = 0x0C;
    std::uint8_t maskValue = 5;
    std::uint8_t unmaskValue = 1;
    // Single transfer, device to memory, no auto-initialisation, addresses going up.
    std::uint8_t modeByte = 0x45;
    std::uint16_t pagePort = 0x83;
    std::uint16_t addressPort = 0x02;
    std::uint16_t countPort = 0x03;
};

// Channels 0-3 are on the first controller, 4-7 on the second. Only the low three bits of the
// channel count.
DmaPortSet dmaPortSetFor(std::uint8_t channel);

}  // namespace audio
