#pragma once
#include <cstdint>

namespace audio {

// What the program knows about its sound card. Detection fills it once; after that it does not
// change for the rest of the run. During IRQ detection the detection handlers and the polling
// loop share irqLine, and nothing else.
struct SbCard {
    std::uint16_t basePort = 0x220;
    std::uint8_t irqLine = 7;  // always replaced by the line the card really raised
    std::uint8_t dmaChannel = 1;
    std::uint16_t dspVersion = 0;  // major << 8 | minor
    std::uint8_t interruptVector = 0x0F;
    std::uint8_t picMaskPort = 0x21;
    std::uint8_t irqBit = 0x80;
    std::uint8_t irqBitComplement = 0x7F;
};

// Lines 0-7 sit on the master controller (vectors 08h-0Fh, mask at 21h), 8-15 on the slave
// (vectors 70h-77h, mask at A1h).
constexpr std::uint8_t vectorOfIrq(std::uint8_t irq) {
    return static_cast<std::uint8_t>(irq <= 7 ? irq + 0x08 : irq + 0x68);
}
constexpr std::uint8_t maskPortOfIrq(std::uint8_t irq) { return irq <= 7 ? 0x21 : 0xA1; }

// Fills the vector, mask port and IRQ bit (with its complement) from the card's IRQ line.
constexpr void deriveIrqFields(SbCard& card) {
    card.interruptVector = vectorOfIrq(card.irqLine);
    card.picMaskPort = maskPortOfIrq(card.irqLine);
    card.irqBit = static_cast<std::uint8_t>(1u << (card.irqLine % 8));
    card.irqBitComplement = static_cast<std::uint8_t>(~card.irqBit);
}

// Offsets of the card's ports from its base.
inline constexpr std::uint16_t kMixerIndexPort = 0x04;
inline constexpr std::uint16_t kMixerDataPort = 0x05;
inline constexpr std::uint16_t kDspResetPort = 0x06;
inline constexpr std::uint16_t kDspReadDataPort = 0x0A;
inline constexpr std::uint16_t kDspWritePort = 0x0C;
inline constexpr std::uint16_t kDspReadStatusPort = 0x0E;

// DSP commands.
inline constexpr std::uint8_t kDspSetTimeConstant = 0x40;
inline constexpr std::uint8_t kDspInputSingleCycle8 = 0x24;
inline constexpr std::uint8_t kDspHaltDma8 = 0xD0;
inline constexpr std::uint8_t kDspIdentify = 0xE0;
inline constexpr std::uint8_t kDspGetVersion = 0xE1;
inline constexpr std::uint8_t kDspForceInterrupt8 = 0xF2;

inline constexpr std::uint8_t kEndOfInterrupt = 0x20;
inline constexpr std::uint16_t kMasterPicCommand = 0x20;
inline constexpr std::uint16_t kMasterPicMask = 0x21;
inline constexpr std::uint16_t kSlavePicCommand = 0xA0;
inline constexpr std::uint16_t kSlavePicMask = 0xA1;

}  // namespace audio
