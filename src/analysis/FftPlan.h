#pragma once

#include <cstdint>
#include <memory>

namespace analysis {

// What the vectorised transform precomputes for one frame length: where each group of 16
// points lands after the first four passes (the bit reversal, done by where the groups are
// read and written), the twiddles of every later pass in the order they are used, and the
// split twiddles. It computes exactly the butterflies of the plain transform, so its output
// is the same to the last bit.
struct FftPlan {
    bool vectorised = false;
    std::uint16_t length = 0;
    std::unique_ptr<std::uint16_t[]> groupStart;  // length/32: natural position of group g
    std::unique_ptr<std::int16_t[]> re;           // length/2: scratch, real parts
    std::unique_ptr<std::int16_t[]> im;           // length/2: scratch, imaginary parts
    std::unique_ptr<std::int16_t[]> passCos;      // for spans 16..length/4: S/2 values each
    std::unique_ptr<std::int16_t[]> passSin;
    std::unique_ptr<std::int16_t[]> splitCos;  // length/4 + 1 values, index k = 0..length/4
    std::unique_ptr<std::int16_t[]> splitSin;
    std::int16_t span8Cos[4] = {};  // twiddles m = 1..3 of the span-8 pass
    std::int16_t span8Sin[4] = {};
};

// Smallest frame length the vectorised transform handles; shorter frames use the plain one.
inline constexpr std::uint16_t kVectorMinLength = 256;

// Prepares the plan for a frame of the given length and its cosine table. Returns false only
// when memory runs out; a plan that is not vectorised (no SSE2, or a short frame) needs no
// memory and leaves vectorised false.
bool buildFftPlan(FftPlan& plan, std::uint16_t length, const std::int16_t* cosTable);

// True when this build carries the vectorised transform at all.
[[nodiscard]] bool vectorTransformAvailable() noexcept;

}  // namespace analysis
