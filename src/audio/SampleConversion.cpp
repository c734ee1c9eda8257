#include "audio/SampleConversion.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

namespace audio {

namespace {
constexpr int kSkippedBytes = 24;
constexpr int kMeasuredBytes = 1000;
constexpr int kLevelOffset = 64;
constexpr int kMidLevel = 128;
constexpr int kNearMid = 64;
// A block whose every byte lies this close to its mean is silence, as the frame cycle judges a
// block whose largest sample is 4 or less.
constexpr int kSilenceSpread = 4;

std::int16_t toSample(std::uint8_t raw, std::uint8_t zeroLevel) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(raw - zeroLevel));
}
// a / b to the nearest integer, halves to even (b > 0).
std::int32_t roundedQuotient(std::int32_t a, std::int32_t b) {
    std::int32_t q = a / b;
    std::int32_t r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && (q & 1) != 0)) ++q;
    return q;
}
}  // namespace

// Groups of fixed length through a local array, then the rest one by one: loops the compiler
// turns into a few vector steps, as it does not for a run of unknown length whose bytes and
// samples might overlap.
void convertSamples(const std::uint8_t* raw, std::int16_t* dest, std::uint16_t n, std::uint8_t zeroLevel) {
    constexpr std::size_t kGroup = 16;
    const std::size_t whole = n & ~std::size_t{1};
    std::size_t i = 0;
    for (; i + kGroup <= whole; i += kGroup) {
        std::array<std::int16_t, kGroup> samples;
        for (std::size_t k = 0; k < kGroup; ++k) samples[k] = toSample(raw[i + k], zeroLevel);
        std::copy(samples.begin(), samples.end(), dest + i);
    }
    for (; i < whole; ++i) dest[i] = toSample(raw[i], zeroLevel);
}

std::uint8_t silenceLevel(const std::uint8_t* firstBlock) {
    std::int32_t sum = 0;
    for (int i = kSkippedBytes; i < kSkippedBytes + kMeasuredBytes; ++i)
        sum += static_cast<std::uint8_t>(firstBlock[i] + kLevelOffset);
    const std::int32_t mean = roundedQuotient(sum - kLevelOffset * kMeasuredBytes, kMeasuredBytes);
    const auto level = static_cast<std::uint8_t>(mean & 0xFF);
    if (std::abs(level - kMidLevel) < kNearMid) return kMidLevel;
    // A level far from the middle says the card delivers signed data only if the block was
    // silence. Sound already playing at the start spreads the bytes over much of their range, and
    // its mean is no silence level: taking it would offset and wrap every later sample.
    for (int i = kSkippedBytes; i < kSkippedBytes + kMeasuredBytes; ++i) {
        if (std::abs(toSample(firstBlock[i], level)) > kSilenceSpread) return kMidLevel;
    }
    return level;
}

}  // namespace audio
