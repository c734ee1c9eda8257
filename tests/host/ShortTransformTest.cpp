// The detector's transform gives every bin's magnitude to the bit as the plain radix-2 loop over
// std::complex<float> and std::abs do, one at a time or several.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "host/outputs/ShortTransform.h"

namespace host {
namespace {

// The loop the detector ran before: each twiddle turned on by a complex product.
std::vector<std::complex<float>> plainTransform(std::vector<std::complex<float>> x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> odd = x[i + k + len / 2] * w;
                x[i + k + len / 2] = x[i + k] - odd;
                x[i + k] += odd;
                w *= step;
            }
        }
    }
    return x;
}

TEST(ShortTransformTest, MagnitudesAreThePlainLoopsToTheBit) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-128, 127);
    for (const std::size_t size : {16u, 64u, 256u, 512u}) {
        std::vector<float> window(size);
        for (std::size_t i = 0; i < size; ++i)
            window[i] =
                static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                                        static_cast<double>(size)));
        ShortTransform transform;
        transform.resize(size);
        // A tone, silence, a lone click and noise, twenty windows of it.
        for (int signal = 1; signal < 24; ++signal) {
            std::vector<float> samples(size);
            for (std::size_t i = 0; i < size; ++i) {
                const double t = static_cast<double>(i);
                samples[i] = signal >= 4   ? static_cast<float>(sample(random))
                             : signal == 1 ? std::round(static_cast<float>(90.0 * std::sin(0.3 * t)))
                             : signal == 2 ? 0.0f
                                           : (i == size / 3 ? 100.0f : 0.0f);
            }
            std::vector<std::complex<float>> x(size);
            for (std::size_t i = 0; i < size; ++i) x[i] = {samples[i] * window[i], 0.0f};
            const std::vector<std::complex<float>> expected = plainTransform(x);
            transform.run(samples.data(), window.data());
            for (std::size_t k = 1; k <= size / 2; ++k)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(transform.magnitude(k)),
                          std::bit_cast<std::uint32_t>(std::abs(expected[k])))
                    << "size " << size << ", signal " << signal << ", bin " << k;
            // Several at a time, from any bin and for any count, as each alone, to the bit.
            for (const std::size_t from : {std::size_t{1}, std::size_t{2}})
                for (const std::size_t count : {size / 2 - 1, size / 2 - 2, std::size_t{3}}) {
                    std::vector<double> scaled(count);
                    transform.magnitudesTimes(from, count, 0.25, scaled.data());
                    for (std::size_t i = 0; i < count; ++i)
                        ASSERT_EQ(
                            std::bit_cast<std::uint64_t>(scaled[i]),
                            std::bit_cast<std::uint64_t>(static_cast<double>(transform.magnitude(from + i)) * 0.25))
                            << "size " << size << ", signal " << signal << ", from " << from << ", bin " << from + i;
                }
        }
    }
}

}  // namespace
}  // namespace host
