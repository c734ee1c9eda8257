#pragma once
#include <cstdint>

namespace host {

// White noise that is the same on every run and every machine: a xorshift generator whose whole
// state is one word, so a seeded source always produces the same samples.
class NoiseGenerator {
public:
    explicit NoiseGenerator(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

    // The next value, uniform in -1..1.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

}  // namespace host
