#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace host {

// The detector's radix-2 transform of windowed real samples, its twiddles and bit reversal
// worked out once for its length: the same operations in the same order as the plain loop that
// turns each twiddle on by a complex product, so the same bits, without its per-call set-up.
class ShortTransform {
public:
    void resize(std::size_t size);
    // The transform of samples[i] * window[i], i < size.
    void run(const float* samples, const float* window);
    // |X[k]| as std::abs of a std::complex<float> gives it (hypotf): the float nearest the
    // square root of the squares' sum, which doubles hold exactly.
    [[nodiscard]] float magnitude(std::size_t k) const {
        const double re = re_[k], im = im_[k];
        return static_cast<float>(std::sqrt(re * re + im * im));
    }
    // out[i] = magnitude(from + i) * times, i < count, several at a time.
    void magnitudesTimes(std::size_t from, std::size_t count, double times, double* out) const;

private:
    std::size_t size_ = 0;
    std::vector<std::size_t> reversed_;
    std::vector<float> twiddleRe_, twiddleIm_;  // per stage, its half length of them
    std::vector<float> re_, im_;
};

}  // namespace host
