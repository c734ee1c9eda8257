#include "analysis/Utilities.h"

#include <array>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis {

namespace {

// round(256 * log2(1 + i / 256)) for i = 0..255; none of the values falls on a tie.
constexpr std::array<std::uint8_t, 256> kLog2Table = {
    0,   1,   3,   4,   6,   7,   9,   10,  11,  13,  14,  16,  17,  18,  20,  21,  22,  24,  25,  26,  28,  29,
    30,  32,  33,  34,  36,  37,  38,  40,  41,  42,  44,  45,  46,  47,  49,  50,  51,  52,  54,  55,  56,  57,
    59,  60,  61,  62,  63,  65,  66,  67,  68,  69,  71,  72,  73,  74,  75,  77,  78,  79,  80,  81,  82,  84,
    85,  86,  87,  88,  89,  90,  92,  93,  94,  95,  96,  97,  98,  99,  100, 102, 103, 104, 105, 106, 107, 108,
    109, 110, 111, 112, 113, 114, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131,
    132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153,
    154, 155, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 169, 170, 171, 172, 173,
    174, 175, 176, 177, 178, 178, 179, 180, 181, 182, 183, 184, 185, 185, 186, 187, 188, 189, 190, 191, 192, 192,
    193, 194, 195, 196, 197, 198, 198, 199, 200, 201, 202, 203, 203, 204, 205, 206, 207, 208, 208, 209, 210, 211,
    212, 212, 213, 214, 215, 216, 216, 217, 218, 219, 220, 220, 221, 222, 223, 224, 224, 225, 226, 227, 228, 228,
    229, 230, 231, 231, 232, 233, 234, 234, 235, 236, 237, 238, 238, 239, 240, 241, 241, 242, 243, 244, 244, 245,
    246, 247, 247, 248, 249, 249, 250, 251, 252, 252, 253, 254, 255, 255,
};

}  // namespace

std::uint16_t MaxIndex32(const std::int32_t* values, std::uint16_t count) noexcept {
    std::uint32_t best = 0;
    std::uint16_t bestIndex = 1;
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint32_t>(values[i]);
        if (value > best) {
            best = value;
            bestIndex = static_cast<std::uint16_t>(i + 1);
        }
    }
    return bestIndex;
}

std::uint16_t Log2Fixed(std::uint32_t value) noexcept {
    if (value == 0) {
        return 0;
    }
    const int exponent = 31 - std::countl_zero(value);
    const std::uint32_t fraction =
        exponent >= 8 ? (value >> (exponent - 8)) & 0xFFu : (value << (8 - exponent)) & 0xFFu;
    return static_cast<std::uint16_t>(256 * exponent + kLog2Table[fraction]);
}

double Power(double x, double y) noexcept { return std::exp(y * std::log(x)); }

std::uint16_t HighestBit(std::uint16_t x) noexcept {
    for (unsigned k = 0; k < 16; ++k) {
        const auto bit = static_cast<std::uint16_t>(0x8000u >> k);
        if ((x & bit) != 0) {
            return bit;
        }
    }
    return 0;
}

void ShiftSamples(std::int16_t* values, std::uint16_t count, unsigned k, ShiftDirection direction) noexcept {
    if (k > 15) {
        k = 15;
    }
    unsigned i = 0;
#if defined(__SSE2__)
    // The 16-bit vector shifts are these very shifts: arithmetic to the right, dropping the
    // bits shifted out of the word to the left.
    const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(k));
    for (; i + 8 <= count; i += 8) {
        auto* p = reinterpret_cast<__m128i*>(values + i);
        const __m128i v = _mm_loadu_si128(p);
        _mm_storeu_si128(p, direction == ShiftDirection::Right ? _mm_sra_epi16(v, shift) : _mm_sll_epi16(v, shift));
    }
#endif
    if (direction == ShiftDirection::Right) {
        for (; i < count; ++i) {
            values[i] = static_cast<std::int16_t>(values[i] >> k);
        }
    } else {
        for (; i < count; ++i) {
            values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(values[i]) << k);
        }
    }
}

}  // namespace analysis
