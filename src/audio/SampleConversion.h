#pragma once
#include <cstdint>

namespace audio {

// Raw byte to sample: (raw - zeroLevel) mod 256 read as a two's-complement byte, so every
// sample lies in -128..127. With a silence level of 128 this is the usual unsigned-to-signed
// conversion; with one near 0 a card's signed data passes through unchanged. Two bytes per
// step: n must be even and at least 2.
void convertSamples(const std::uint8_t* raw, std::int16_t* dest, std::uint16_t n, std::uint8_t zeroLevel);

// The silence level of a first block of 1024 raw bytes. Bytes 24..1023 are read with 64 added
// modulo 256, so that 192..255 count as -64..-1: a card that delivers signed data, silent around
// 0, gets a level near 0 (or near 255 when slightly negative) rather than a meaningless mean.
// Any level less than 64 away from 128 is taken to be exactly 128, and so is the level of a block
// that is not silence (a byte more than 4 from the level): sound playing at the start says
// nothing about where the card's silence lies.
std::uint8_t silenceLevel(const std::uint8_t* firstBlock);

}  // namespace audio
