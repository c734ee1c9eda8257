#pragma once
#include <cstdint>
#include <string_view>

namespace audio {

// The fields of the "BLASTER" environment variable that the program looks at. -1 stands for a
// field that is absent or does not convert.
struct BlasterFields {
    std::int32_t basePort = -1;  // A, hexadecimal
    std::int32_t irq = -1;       // I
    std::int32_t dma = -1;       // D
    std::int32_t high = -1;      // H: looked for, never used

    bool anyPresent() const { return basePort >= 0 || irq >= 0 || dma >= 0 || high >= 0; }
};

// Reads "A240 I5 D3 T4" style text, at most 255 characters, in any case. For each of A, I, D
// and H the token is what follows the letter's first occurrence up to the next space; A's token
// is hexadecimal, the others decimal (a "$" prefix makes them hexadecimal too). Each letter is
// looked up in the whole text, so a field that is missing never takes its neighbour's value:
// without a D, the token is the text's first word, which starts with a letter and does not
// convert.
BlasterFields parseBlaster(std::string_view value);

// A token as the program converts numbers: decimal digits, or hexadecimal digits after "$", the
// whole token and nothing else, at most FFFFh. -1 when it does not convert.
std::int32_t convertBlasterToken(std::string_view token);

}  // namespace audio
