#pragma once
// Sound for the virtual card in tests: sources that make the bytes the card's converter gives
// easy to predict.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "machine/AudioSource.h"

namespace test_support {

// The byte the card's converter makes of a sample is round(x * 128) + 128, so this sample
// gives b.
inline float sampleForByte(std::uint8_t b) { return (static_cast<float>(b) - 128.0f) / 128.0f; }

// Every sample converts to the same byte.
class ConstantSource : public machine::AudioSource {
public:
    explicit ConstantSource(std::uint8_t byte) : sample_(sampleForByte(byte)) {}
    std::size_t read(float* out, std::size_t n, unsigned) override {
        for (std::size_t i = 0; i < n; ++i) out[i] = sample_;
        return n;
    }
    bool ended() const override { return false; }

private:
    float sample_;
};

// A file-like source whose i-th sample converts to the byte first + (i mod cycle), so order and
// losses show; next counts the samples given so far.
class CountingSource : public machine::AudioSource {
public:
    explicit CountingSource(std::uint64_t cycle = 256, std::uint8_t first = 0) : cycle_(cycle), first_(first) {}
    std::size_t read(float* out, std::size_t n, unsigned) override {
        for (std::size_t i = 0; i < n; ++i, ++next)
            out[i] = sampleForByte(static_cast<std::uint8_t>(first_ + next % cycle_));
        return n;
    }
    bool ended() const override { return false; }

    std::uint64_t next = 0;

private:
    std::uint64_t cycle_;
    std::uint8_t first_;
};

// A sine of this frequency and peak (1 is the converter's full scale), both free to change
// between reads; the phase runs on.
class SineSource : public machine::AudioSource {
public:
    explicit SineSource(double hz = 440.0, double peak = 0.0) : frequency(hz), amplitude(peak) {}
    std::size_t read(float* out, std::size_t n, unsigned rate) override {
        constexpr double kTurn = 2.0 * std::numbers::pi;
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = static_cast<float>(amplitude * std::sin(phase_));
            phase_ += kTurn * frequency / rate;
            if (phase_ >= kTurn) phase_ -= kTurn;
        }
        return n;
    }
    bool ended() const override { return false; }

    double frequency;
    double amplitude;

private:
    double phase_ = 0.0;
};

}  // namespace test_support
