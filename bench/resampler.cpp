// The file input's resampler and its peers, given the same work: a minute of mono float sound at
// the file's rate, handed over in blocks of 4096 as the file source decodes them, to the card's
// 10309 samples per second, the output appended to one reserved buffer. Rows: the program's own
// Resampler; libsoxr at its quick, low and medium recipes and at filters cut to the card (15 bits,
// the lowest it takes; the passband ending at 0.8 or 0.9 of the card's Nyquist, one thread); speexdsp's
// resampler at qualities 0 to 4; libsamplerate's fastest sinc and linear converters; FFmpeg's
// libswresample with filters of 16 and 32 taps; each peer built in when CMake found it.
//
//   build/<dir>/bench/bench_resampler --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// Besides the time (per_in, of one input sample), each row gives what the converter does to the
// sound, in dB against a 1 kHz tone at the same rate:
//   ripple_4k  the spread of the gain of tones from 100 Hz to 4 kHz, the band the tuner reads;
//   alias_7k, alias_9k (from 44.1 kHz) what is left of tones the card cannot hold, which would
//              fold back to 3.3 and 1.3 kHz: everything in the output is alias;
//   image_3k5  (from 8 kHz) the image of a 3.5 kHz tone at 4.5 kHz;
//   delay_ms   how late a pulse comes out, what the stream's timing moves by;
//   held_ms    how much output the filter still holds once the minute has gone in, its latency.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/sources/Resampler.h"

#if KORAVEL_BENCH_SOXR
#include <soxr.h>
#endif
#if KORAVEL_BENCH_SPEEXDSP
#include <speex/speex_resampler.h>
#endif
#if KORAVEL_BENCH_SAMPLERATE
#include <samplerate.h>
#endif
#if KORAVEL_BENCH_SWRESAMPLE
extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#endif

namespace {

constexpr unsigned kCardRate = 10309;
constexpr std::size_t kBlock = 4096;

// A converter as the benchmark drives it: blocks in, whatever is ready appended to out.
class Converter {
public:
    virtual ~Converter() = default;
    virtual void process(const float* in, std::size_t n, std::vector<float>& out) = 0;
};
using MakeConverter = std::function<std::unique_ptr<Converter>(unsigned inRate, unsigned outRate)>;

// Appends up to room samples at the end of out through write(at, room), which returns how many.
template <typename Write>
void appendInto(std::vector<float>& out, std::size_t room, Write write) {
    const std::size_t at = out.size();
    out.resize(at + room);
    out.resize(at + write(out.data() + at, room));
}

class Program : public Converter {
public:
    Program(unsigned in, unsigned out) : resampler_(in, out) {}
    void process(const float* in, std::size_t n, std::vector<float>& out) override {
        const auto ready = resampler_.process(in, n);
        out.insert(out.end(), ready.begin(), ready.end());
    }

private:
    host::Resampler resampler_;
};

#if KORAVEL_BENCH_SOXR
// A recipe, and optionally its precision and passband cut to the job, on one thread.
struct SoxrFilter {
    unsigned long recipe;
    double bits = 0.0;         // 0: the recipe's own
    double passbandEnd = 0.0;  // 0: the recipe's own
};

class Soxr : public Converter {
public:
    Soxr(unsigned in, unsigned out, SoxrFilter filter) : ratio_(static_cast<double>(out) / in) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        soxr_quality_spec_t quality = soxr_quality_spec(filter.recipe, 0);
        if (filter.bits > 0.0) quality.precision = filter.bits;
        if (filter.passbandEnd > 0.0) quality.passband_end = filter.passbandEnd;
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        soxr_ = soxr_create(in, out, 1, &error, &io, &quality, &runtime);
    }
    ~Soxr() override { soxr_delete(soxr_); }
    void process(const float* in, std::size_t n, std::vector<float>& out) override {
        appendInto(out, static_cast<std::size_t>(static_cast<double>(n) * ratio_) + 1024,
                   [&](float* to, std::size_t room) {
                       std::size_t used = 0;
                       std::size_t done = 0;
                       soxr_process(soxr_, in, n, &used, to, room, &done);
                       return done;
                   });
    }

private:
    double ratio_;
    soxr_t soxr_ = nullptr;
};
#endif

#if KORAVEL_BENCH_SPEEXDSP
class Speex : public Converter {
public:
    Speex(unsigned in, unsigned out, int quality) : ratio_(static_cast<double>(out) / in) {
        int error = 0;
        speex_ = speex_resampler_init(1, in, out, quality, &error);
        speex_resampler_skip_zeros(speex_);
    }
    ~Speex() override { speex_resampler_destroy(speex_); }
    void process(const float* in, std::size_t n, std::vector<float>& out) override {
        appendInto(out, static_cast<std::size_t>(static_cast<double>(n) * ratio_) + 1024,
                   [&](float* to, std::size_t room) {
                       auto inCount = static_cast<spx_uint32_t>(n);
                       auto outCount = static_cast<spx_uint32_t>(room);
                       speex_resampler_process_float(speex_, 0, in, &inCount, to, &outCount);
                       return static_cast<std::size_t>(outCount);
                   });
    }

private:
    double ratio_;
    SpeexResamplerState* speex_ = nullptr;
};
#endif

#if KORAVEL_BENCH_SAMPLERATE
class SampleRate : public Converter {
public:
    SampleRate(unsigned in, unsigned out, int type) : ratio_(static_cast<double>(out) / in) {
        int error = 0;
        state_ = src_new(type, 1, &error);
    }
    ~SampleRate() override { src_delete(state_); }
    void process(const float* in, std::size_t n, std::vector<float>& out) override {
        appendInto(out, static_cast<std::size_t>(static_cast<double>(n) * ratio_) + 1024,
                   [&](float* to, std::size_t room) {
                       SRC_DATA data{};
                       data.data_in = in;
                       data.input_frames = static_cast<long>(n);
                       data.data_out = to;
                       data.output_frames = static_cast<long>(room);
                       data.src_ratio = ratio_;
                       src_process(state_, &data);
                       return static_cast<std::size_t>(data.output_frames_gen);
                   });
    }

private:
    double ratio_;
    SRC_STATE* state_ = nullptr;
};
#endif

#if KORAVEL_BENCH_SWRESAMPLE
// FFmpeg's resampler with a filter of filterSize taps at the lower rate.
class SwResample : public Converter {
public:
    SwResample(unsigned in, unsigned out, int filterSize) : ratio_(static_cast<double>(out) / in) {
        swr_ = swr_alloc();
        const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_opt_set_chlayout(swr_, "in_chlayout", &mono, 0);
        av_opt_set_chlayout(swr_, "out_chlayout", &mono, 0);
        av_opt_set_int(swr_, "in_sample_rate", in, 0);
        av_opt_set_int(swr_, "out_sample_rate", out, 0);
        av_opt_set_sample_fmt(swr_, "in_sample_fmt", AV_SAMPLE_FMT_FLT, 0);
        av_opt_set_sample_fmt(swr_, "out_sample_fmt", AV_SAMPLE_FMT_FLT, 0);
        av_opt_set_int(swr_, "filter_size", filterSize, 0);
        swr_init(swr_);
    }
    ~SwResample() override { swr_free(&swr_); }
    void process(const float* in, std::size_t n, std::vector<float>& out) override {
        appendInto(out, static_cast<std::size_t>(static_cast<double>(n) * ratio_) + 1024,
                   [&](float* to, std::size_t room) {
                       const auto* from = reinterpret_cast<const std::uint8_t*>(in);
                       auto* into = reinterpret_cast<std::uint8_t*>(to);
                       const int done = swr_convert(swr_, &into, static_cast<int>(room), &from, static_cast<int>(n));
                       return static_cast<std::size_t>(std::max(done, 0));
                   });
    }

private:
    double ratio_;
    SwrContext* swr_ = nullptr;
};
#endif

std::vector<float> tone(double frequency, unsigned rate, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return samples;
}

// A minute of notes with harmonics, the same for every converter.
std::vector<float> minuteAt(unsigned rate) {
    std::vector<float> samples(static_cast<std::size_t>(rate) * 60, 0.0f);
    const double notes[] = {110.0, 261.63, 440.0, 659.26, 1000.0};
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double f = notes[(i / (rate / 2)) % std::size(notes)];
        phase += 2.0 * std::numbers::pi * f / rate;
        samples[i] = static_cast<float>(0.4 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(5 * phase));
    }
    return samples;
}

std::vector<float> convert(const MakeConverter& make, unsigned inRate, const std::vector<float>& in) {
    const auto converter = make(inRate, kCardRate);
    std::vector<float> out;
    out.reserve(in.size() * kCardRate / inRate + 4096);
    for (std::size_t at = 0; at < in.size(); at += kBlock)
        converter->process(in.data() + at, std::min(kBlock, in.size() - at), out);
    return out;
}

// Away from where the filter starts and stops.
std::vector<float> middle(const std::vector<float>& samples) {
    if (samples.size() < 6000) return {};
    return {samples.begin() + 2000, samples.end() - 2000};
}

double rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(samples.size(), 1)));
}

// The amplitude of one frequency, through a Hann window so that a strong tone elsewhere does not
// leak into it.
double amplitudeAt(const std::vector<float>& samples, double frequency, unsigned rate) {
    std::complex<double> sum = 0.0;
    const double n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i);
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / n);
        sum += window * samples[i] * std::polar(1.0, -2.0 * std::numbers::pi * frequency * t / rate);
    }
    return 4.0 * std::abs(sum) / n;
}

double db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

// Where a short smooth pulse (a Gaussian, nothing of it above 3 kHz) in the middle of a second of
// silence comes out, against where it went in: the centre of its energy, which a filter of
// linear phase moves by its group delay.
double delayMs(const MakeConverter& make, unsigned inRate) {
    std::vector<float> in(inRate, 0.0f);
    const double centre = inRate / 2.0;
    const double width = 0.0003 * inRate;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double x = (static_cast<double>(i) - centre) / width;
        in[i] = static_cast<float>(std::exp(-0.5 * x * x));
    }
    const std::vector<float> out = convert(make, inRate, in);
    double weight = 0.0;
    double moment = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double energy = static_cast<double>(out[i]) * out[i];
        weight += energy;
        moment += energy * static_cast<double>(i);
    }
    if (weight == 0.0) return 0.0;
    return 1000.0 * (moment / weight / kCardRate - centre / inRate);
}

void describeSound(benchmark::State& state, const MakeConverter& make, unsigned inRate) {
    const auto levelOf = [&](double frequency) {
        return rms(middle(convert(make, inRate, tone(frequency, inRate, 1.0))));
    };
    const double reference = levelOf(1000.0);
    double lowest = 1e9;
    double highest = -1e9;
    // Up to 4 kHz, or to where a file of a low rate has no more to give.
    const double top = std::min(4000.0, 0.425 * inRate);
    for (double f = 100.0; f <= top + 1e-9; f += 100.0) {
        const double gain = db(levelOf(f) / reference);
        lowest = std::min(lowest, gain);
        highest = std::max(highest, gain);
    }
    state.counters["ripple_4k"] = highest - lowest;
    state.counters["delay_ms"] = delayMs(make, inRate);
    if (inRate > 2 * 9000) {
        state.counters["alias_7k"] = db(levelOf(7000.0) / reference);
        state.counters["alias_9k"] = db(levelOf(9000.0) / reference);
    }
    if (inRate == 8000) {
        const auto out = middle(convert(make, inRate, tone(3500.0, inRate, 1.0)));
        state.counters["image_3k5"] = db(amplitudeAt(out, 4500.0, kCardRate) / amplitudeAt(out, 3500.0, kCardRate));
    }
}

void convertMinute(benchmark::State& state, const MakeConverter& make, unsigned inRate) {
    const std::vector<float> in = minuteAt(inRate);
    std::size_t produced = 0;
    for (auto _ : state) {
        const std::vector<float> out = convert(make, inRate, in);
        produced = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Inverted, the rate of input samples is the time of one (printed in ns).
    state.counters["per_in"] = benchmark::Counter(
        static_cast<double>(in.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // What the filter still holds once the minute has gone in: its latency.
    const double owed = static_cast<double>(in.size()) * kCardRate / inRate - static_cast<double>(produced);
    state.counters["held_ms"] = 1000.0 * owed / kCardRate;
    describeSound(state, make, inRate);
}

void registerConverter(const std::string& name, MakeConverter make) {
    for (const unsigned rate : {44100u, 11025u, 8000u}) {
        benchmark::RegisterBenchmark(("BM_Resample" + std::to_string(rate) + "/" + name).c_str(),
                                     [make, rate](benchmark::State& state) { convertMinute(state, make, rate); })
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerConverter("program", [](unsigned in, unsigned out) { return std::make_unique<Program>(in, out); });
#if KORAVEL_BENCH_SOXR
    const struct {
        const char* name;
        SoxrFilter filter;
    } soxrRows[] = {
        {"soxr_mq", {SOXR_MQ}},
        {"soxr_lq", {SOXR_LQ}},
        {"soxr_qq", {SOXR_QQ}},
        // libsoxr 0.1.3 takes no precision below 15 bits (but for its quick cubic recipe).
        {"soxr_b15_pb90", {SOXR_MQ, 15.0, 0.9}},
        {"soxr_b15_pb80", {SOXR_MQ, 15.0, 0.8}},
        {"soxr_b16_pb80", {SOXR_MQ, 16.0, 0.8}},
    };
    for (const auto& row : soxrRows) {
        const SoxrFilter filter = row.filter;
        registerConverter(row.name,
                          [filter](unsigned in, unsigned out) { return std::make_unique<Soxr>(in, out, filter); });
    }
#endif
#if KORAVEL_BENCH_SPEEXDSP
    for (int quality = 0; quality <= 4; ++quality)
        registerConverter("speex_q" + std::to_string(quality),
                          [quality](unsigned in, unsigned out) { return std::make_unique<Speex>(in, out, quality); });
#endif
#if KORAVEL_BENCH_SAMPLERATE
    registerConverter("src_sinc_fastest", [](unsigned in, unsigned out) {
        return std::make_unique<SampleRate>(in, out, SRC_SINC_FASTEST);
    });
    registerConverter("src_linear",
                      [](unsigned in, unsigned out) { return std::make_unique<SampleRate>(in, out, SRC_LINEAR); });
#endif
#if KORAVEL_BENCH_SWRESAMPLE
    for (const int taps : {16, 32})
        registerConverter("swr_f" + std::to_string(taps),
                          [taps](unsigned in, unsigned out) { return std::make_unique<SwResample>(in, out, taps); });
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
