// The notes analysis in process, as --notes runs it: the tracker fed the card's blocks of a
// few seconds of a melody and their frames, block by block as NoteLog feeds them, and the two
// parts that cost most on their own, the onset detector over the same samples and one probe
// of a held note played again. The rows' time is per melody (per probe for the last); the
// counter is audio seconds analysed per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "host/outputs/NoteEvents.h"
#include "host/outputs/OnsetDetector.h"
#include "host/outputs/ReAttack.h"

namespace {

constexpr double kRate = 10309.0;  // the card's, at the tuner's usual setting
constexpr std::size_t kBlock = 1024;

struct Played {
    double onset;
    double length;
    int note;  // the program's index: 58 is A4
    bool plucked;
};

// Plucked and held notes, gaps, legato steps, the same note bowed again over its own sound
// and a vibrato: each part of the analysis has its work.
const std::vector<Played> kMelody = {
    {0.10, 0.40, 58, true},  {0.55, 0.30, 61, true},  {0.90, 0.50, 65, false}, {1.40, 0.45, 63, false},
    {1.85, 0.40, 63, false}, {2.30, 0.25, 53, true},  {2.60, 0.25, 56, true},  {2.90, 0.60, 70, false},
    {3.55, 0.35, 46, true},  {3.95, 0.50, 58, false},
};
constexpr double kSeconds = 4.6;

double frequencyOf(int note) { return 440.0 * std::pow(2.0, (note - 58) / 12.0); }

// A few harmonics under each note's envelope, a vibrato on the held ones and a little noise,
// 8-bit as the card gives them.
std::vector<std::int16_t> melody() {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.7);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kSeconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = noise(random);
        for (const Played& p : kMelody) {
            const double age = t - p.onset;
            if (age < 0.0 || age > p.length + 0.05) continue;
            double level = (p.plucked ? std::exp(-age / 0.3) : 1.0) * std::min(1.0, age / 0.01);
            if (age > p.length) level *= 1.0 - (age - p.length) / 0.05;
            const double vibrato = p.plucked ? 0.0 : 0.004 * std::sin(2.0 * std::numbers::pi * 5.5 * age);
            const double f = frequencyOf(p.note) * (1.0 + vibrato);
            for (int k = 1; k <= 4; ++k) value += 40.0 * level / k * std::sin(2.0 * std::numbers::pi * f * k * age);
        }
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(value), -128L, 127L));
    }
    return samples;
}

// What the block's frame reads: the note sounding at its middle.
host::NoteFrame frameOf(std::size_t first) {
    host::NoteFrame frame;
    frame.time = static_cast<double>(first) / kRate;
    frame.blockSeconds = static_cast<double>(kBlock) / kRate;
    const double middle = frame.time + frame.blockSeconds / 2.0;
    for (const Played& p : kMelody) {
        if (middle < p.onset || middle > p.onset + p.length) continue;
        frame.note = p.note;
        frame.frequency = frequencyOf(p.note);
        frame.inRange = true;
    }
    return frame;
}

void setRate(benchmark::State& state) {
    state.counters["audio_s_per_s"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_NotesOfAMelody(benchmark::State& state) {
    const std::vector<std::int16_t> samples = melody();
    std::size_t notes = 0;
    for (auto _ : state) {
        host::NoteTracker tracker;
        for (std::size_t first = 0; first + kBlock <= samples.size(); first += kBlock)
            notes += tracker.add(frameOf(first), std::span(samples).subspan(first, kBlock)).size();
        notes += tracker.finish().size();
        benchmark::DoNotOptimize(notes);
    }
    setRate(state);
}
BENCHMARK(BM_NotesOfAMelody)->Unit(benchmark::kMillisecond);

void BM_OnsetsOfAMelody(benchmark::State& state) {
    const std::vector<std::int16_t> samples = melody();
    for (auto _ : state) {
        host::OnsetDetector detector;
        std::size_t events = 0;
        for (std::size_t first = 0; first + kBlock <= samples.size(); first += kBlock) {
            detector.add(std::span(samples).subspan(first, kBlock), static_cast<double>(first) / kRate, kRate);
            events += detector.take().size();
        }
        detector.finish();
        events += detector.take().size();
        benchmark::DoNotOptimize(events);
    }
    setRate(state);
}
BENCHMARK(BM_OnsetsOfAMelody)->Unit(benchmark::kMillisecond);

// The held A played again at 1.85 s over its own sound, as the tracker probes it.
void BM_ReAttackProbe(benchmark::State& state) {
    const std::vector<std::int16_t> samples = melody();
    const double peak = 1.85;
    const auto first = static_cast<std::size_t>((peak - 0.16) * kRate);
    const auto count = static_cast<std::size_t>(0.26 * kRate);
    const host::ReAttackProbe probe{std::span(samples).subspan(first, count),
                                    static_cast<double>(first) / kRate,
                                    kRate,
                                    frequencyOf(63),
                                    peak,
                                    1.44};
    for (auto _ : state) benchmark::DoNotOptimize(host::reAttackCue(probe));
}
BENCHMARK(BM_ReAttackProbe)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
