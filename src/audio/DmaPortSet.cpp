#include "audio/DmaPortSet.h"

#include <array>

namespace audio {

namespace {
constexpr std::array<std::uint16_t, 8> kPagePorts = {0x87, 0x83, 0x81, 0x82, 0xFF, 0x8B, 0x89, 0x8A};
constexpr std::array<std::uint16_t, 8> kAddressPorts = {0x00, 0x02, 0x04, 0x06, 0xC0, 0xC4, 0xC8, 0xCC};
constexpr std::array<std::uint16_t, 8> kCountPorts = {0x01, 0x03, 0x05, 0x07, 0xC2, 0xC6, 0xCA, 0xCE};
constexpr std::uint8_t kModeSingleWriteToMemory = 0x44;
}  // namespace

DmaPortSet dmaPortSetFor(std::uint8_t channel) {
    const auto ch = static_cast<std::uint8_t>(channel & 7);
    const auto local = static_cast<std::uint8_t>(ch & 3);
    const bool second = ch >= 4;
    DmaPortSet set;
    set.singleMaskPort = second ? 0xD4 : 0x0A;
    set.modePort = second ? 0xD6 : 0x0B;
    set.clearFlipFlopPort = second ? 0xD8 : 0x0C;
    set.maskValue = second ? ch : static_cast<std::uint8_t>(ch + 4);
    set.unmaskValue = second ? static_cast<std::uint8_t>(ch - 4) : ch;
    set.modeByte = static_cast<std::uint8_t>(kModeSingleWriteToMemory + local);
    set.pagePort = kPagePorts[ch];
    set.addressPort = kAddressPorts[ch];
    set.countPort = kCountPorts[ch];
    return set;
}

}  // namespace audio
