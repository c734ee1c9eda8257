#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "host/base/OpenedSource.h"

namespace host {

// Mono samples held in memory, at a rate of their own, as the card's input: read exactly as the
// same samples written to a WAV file would be (16-bit samples as 16-bit PCM, floats as 32-bit
// floats), converted to the card's rate by the same file input. The samples are copied into the
// source: the caller's may go once it is made.
OpenedSource openArraySource(std::span<const float> samples, unsigned rate);
OpenedSource openArraySource(std::span<const std::int16_t> samples, unsigned rate);

// The bytes of a mono WAV file of those samples.
std::string wavFileBytes(std::span<const float> samples, unsigned rate);
std::string wavFileBytes(std::span<const std::int16_t> samples, unsigned rate);

}  // namespace host
