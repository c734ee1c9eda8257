#include "host/outputs/OnsetDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace host {

namespace {

// Whether x is 2^n, n >= 0: then times its inverse is the same as over it, to the bit.
constexpr bool isPowerOfTwo(double x) {
    for (; x >= 2.0; x /= 2.0)
        if (x != 2.0 * static_cast<double>(static_cast<std::int64_t>(x / 2.0))) return false;
    return x == 1.0;
}

constexpr std::size_t kRiseLanes = 4;
using RiseLanes = float __attribute__((vector_size(kRiseLanes * sizeof(float))));

constexpr double kTransformSeconds = 0.025;
constexpr double kHopSeconds = 0.003;
constexpr std::size_t kReferenceHops = 3;     // the flux compares with the transforms 9 ms before
constexpr std::size_t kReferenceFarHops = 4;  // to 12 ms before
constexpr std::size_t kPeakHops = 3;          // a peak is the largest within 9 ms either side
constexpr std::size_t kMeanHops = 20;         // the threshold's mean looks back 60 ms
constexpr double kFluxMargin = 0.045;         // above that mean, in log magnitude per bin
constexpr double kFluxShare = 1.6;            // and this many times the mean
constexpr double kDippedShare = 0.5;          // of the threshold, for an attack after a dip
constexpr double kChangeShare = 0.35;         // of the threshold, for a peak that may date a slur
constexpr double kDipWindow = 0.015;          // the energies that show a dip
constexpr double kDipRatio = 4.0;             // 6 dB below the sound before it
constexpr double kRegrowRatio = 2.0;          // and 3 dB below the one after, often a softer note
constexpr double kShortestGap = 0.04;         // seconds between two attacks
constexpr double kLowestFluxHz = 100.0;       // the flux sums the bins above
constexpr double kMagnitudeFloor = 4.0;       // about the card's quantisation noise in one bin
constexpr double kRiseSeconds = 0.004;        // the energy windows that place an attack
constexpr double kRiseBack = 0.03;            // how far before the transform a rise may begin
constexpr double kRiseKept = 0.5;             // of the steepest rise, for the rise to go on
constexpr double kRisingBin = 0.5;            // log magnitude, for a bin to be a new partial
constexpr double kBeginShare = 0.25;          // of its rise, where a partial begins
constexpr double kRiseSpan = 0.03;            // and those that measure how much it rose
constexpr double kFadeSeconds = 0.01;         // a fade looks at the energy of the last 10 ms
constexpr double kFadeDb = 30.0;              // this far below the loudest since the attack
constexpr double kSilentPower = 1.0;          // or below one step of the card, squared
constexpr double kKeptSeconds = 0.4;          // of samples, for the energies looked back at

}  // namespace

void OnsetDetector::restart(double time, double rate) {
    rate_ = rate;
    origin_ = time;
    received_ = 0;
    size_ = 16;
    while (static_cast<double>(size_) * 1.5 < rate * kTransformSeconds) size_ *= 2;
    hop_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(rate * kHopSeconds)));
    window_.resize(size_);
    for (std::size_t i = 0; i < size_; ++i)
        window_[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(size_)));
    // Before the first block there was silence, so a note that starts with it is an attack.
    recent_.assign(2 * size_, 0.0f);
    recentAt_ = 0;
    silentFor_ = size_;
    sinceHop_ = 0;
    transform_.resize(size_);
    spectra_.assign(kSpectraSlots * (size_ / 2), 0.0f);
    spectraOldest_ = 0;
    spectraKept_ = 0;
    flux_.clear();
    fluxEnd_.clear();
    cumulative_.assign(1, 0.0);
    firstKept_ = 0;
    lastPeak_ = std::numeric_limits<std::int64_t>::min() / 2;
    pending_.clear();
    faded_ = 0;
    attackAt_ = 0;
    loudest_ = 0.0;
    sounding_ = false;
}

void OnsetDetector::add(std::span<const std::int16_t> samples, double time, double rate) {
    if (samples.empty() || !(rate > 0.0)) return;
    const bool follows = rate == rate_ && std::abs(time - timeOf(received_)) * rate < 0.5 * static_cast<double>(hop_);
    if (!follows) {
        finish();
        restart(time, rate);
    }
    for (const std::int16_t s : samples) {
        const auto value = static_cast<float>(s);
        recent_[recentAt_] = value;
        recent_[recentAt_ + size_] = value;
        if (++recentAt_ == size_) recentAt_ = 0;
        silentFor_ = s == 0 ? silentFor_ + 1 : 0;
        cumulative_.push_back(cumulative_.back() + static_cast<double>(value) * value);
        ++received_;
        if (++sinceHop_ == hop_) {
            sinceHop_ = 0;
            analyseHop();
        }
    }
    const auto kept = static_cast<std::int64_t>(rate_ * kKeptSeconds);
    if (received_ - firstKept_ > 2 * kept) {
        const std::int64_t drop = received_ - kept - firstKept_;
        cumulative_.erase(cumulative_.begin(), cumulative_.begin() + drop);
        firstKept_ += drop;
    }
}

double OnsetDetector::energyBetween(std::int64_t from, std::int64_t to) const {
    from = std::clamp(from, firstKept_, received_);
    to = std::clamp(to, firstKept_, received_);
    if (to <= from) return 0.0;
    return (cumulative_[static_cast<std::size_t>(to - firstKept_)] -
            cumulative_[static_cast<std::size_t>(from - firstKept_)]) /
           static_cast<double>(to - from);
}

void OnsetDetector::analyseHop() {
    const std::size_t bins = size_ / 2;
    // The new spectrum takes the oldest's slot once the ring is full: the flux looks back no
    // further than kReferenceFarHops.
    const std::size_t slot = spectraKept_ == kSpectraSlots ? spectraOldest_ : spectraKept_;
    float* const logSpectrum = spectra_.data() + slot * bins;
    if (silentFor_ >= size_) {
        // The transform of silence is all zeros, so is every bin's log1p of its magnitude.
        std::fill(logSpectrum, logSpectrum + bins, 0.0f);
    } else {
        transform_.run(recent_.data() + recentAt_, window_.data());
        scaled_.resize(bins);
        // Times the inverse of a power of two is the same as over it, to the bit.
        static_assert(isPowerOfTwo(kMagnitudeFloor));
        transform_.magnitudesTimes(1, bins, 1.0 / kMagnitudeFloor, scaled_.data());
        log1p_(scaled_.data(), logSpectrum, bins);
    }
    double flux = 0.0;
    if (spectraKept_ >= kReferenceFarHops) {
        // The reference is each bin's largest over the transforms 9 to 12 ms before, widened by
        // a bin each way, so neither a vibrato's moving partial nor the beating of a low note's
        // partials in so short a transform is a rise. Below about 100 Hz, where a partial beats
        // with its own image, the bins are left out.
        const float* const near = spectrumBack(kReferenceHops - 1);
        const float* const far = spectrumBack(kReferenceFarHops - 1);
        static_assert(kReferenceFarHops == kReferenceHops + 1);
        const auto lowest =
            std::min(bins - 1, static_cast<std::size_t>(kLowestFluxHz * static_cast<double>(size_) / rate_));
        flux = summedRise(logSpectrum, near, far, lowest, bins);
        flux /= static_cast<double>(bins - lowest);
    }
    if (spectraKept_ == kSpectraSlots)
        spectraOldest_ = (spectraOldest_ + 1) % kSpectraSlots;
    else
        ++spectraKept_;
    flux_.push_back(flux);
    fluxEnd_.push_back(received_);
    while (flux_.size() > kMeanHops + kPeakHops + 1) {
        flux_.pop_front();
        fluxEnd_.pop_front();
    }
    pickPeak();
    followEnergy(received_ - static_cast<std::int64_t>(size_) - static_cast<std::int64_t>(kPeakHops * hop_) -
                 static_cast<std::int64_t>(kRiseBack * rate_));
}

double OnsetDetector::summedRise(const float* now, const float* near, const float* far, std::size_t lowest,
                                 std::size_t bins) {
    // Each bin's rise first, four at a time and without a branch a sound's changing spectrum
    // would keep mispredicting; with the largest, and whether any lies below 2^-19 but zero.
    rise_.resize(bins);
    float most = 0.0f;
    bool tiny = false;
    const auto riseAt = [&](std::size_t k) {
        const std::size_t below = k > 0 ? k - 1 : k, above = k + 1 < bins ? k + 1 : k;
        const float reference = std::max(std::max(std::max(near[below], near[k]), near[above]),
                                         std::max(std::max(far[below], far[k]), far[above]));
        const float rise = now[k] - reference;
        rise_[k] = rise > 0.0f ? rise : 0.0f;
        most = std::max(most, rise_[k]);
        tiny = tiny || (rise_[k] > 0.0f && rise_[k] < 0x1p-19f);
    };
    using Masks = std::int32_t __attribute__((vector_size(kRiseLanes * sizeof(std::int32_t))));
    RiseLanes mostLanes = {};
    Masks tinyLanes = {};
    std::size_t k = lowest;
    for (; k < std::max<std::size_t>(lowest, 1) && k < bins; ++k) riseAt(k);
    for (; k + kRiseLanes < bins; k += kRiseLanes) {
        const auto at = [](const float* from) {
            RiseLanes lanes;
            std::memcpy(&lanes, from, sizeof lanes);
            return lanes;
        };
        const auto largest = [](RiseLanes a, RiseLanes b) { return a < b ? b : a; };
        const RiseLanes reference = largest(largest(largest(at(near + k - 1), at(near + k)), at(near + k + 1)),
                                            largest(largest(at(far + k - 1), at(far + k)), at(far + k + 1)));
        const RiseLanes rise = at(now + k) - reference;
        const RiseLanes clipped = rise > 0.0f ? rise : RiseLanes{};
        std::memcpy(rise_.data() + k, &clipped, sizeof clipped);
        mostLanes = largest(mostLanes, clipped);
        tinyLanes |= (clipped > 0.0f) & (clipped < 0x1p-19f);
    }
    for (; k < bins; ++k) riseAt(k);
    for (std::size_t l = 0; l < kRiseLanes; ++l) {
        most = std::max(most, mostLanes[l]);
        tiny = tiny || tinyLanes[l] != 0;
    }
    // Then their sum in the order of the bins; or, where every rise is a whole multiple of
    // 2^-42 (none nonzero below 2^-19) and all of them sum to less than 2^11, every partial sum
    // is exact in doubles, so any order gives those same bits: four sums side by side.
    const std::size_t count = bins - lowest;
    double sum = 0.0;
    if (tiny || !(static_cast<double>(most) * static_cast<double>(count) < 0x1p11)) {
        for (std::size_t j = lowest; j < bins; ++j) sum += rise_[j];
        return sum;
    }
    double lanes[kRiseLanes] = {};
    std::size_t j = lowest;
    for (; j + kRiseLanes <= bins; j += kRiseLanes)
        for (std::size_t l = 0; l < kRiseLanes; ++l) lanes[l] += rise_[j + l];
    for (; j < bins; ++j) lanes[0] += rise_[j];
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

void OnsetDetector::pickPeak() {
    if (flux_.size() < 2 * kPeakHops + 1) return;
    const std::size_t c = flux_.size() - 1 - kPeakHops;
    const double value = flux_[c];
    for (std::size_t i = c - kPeakHops; i <= c + kPeakHops; ++i) {
        if (i < c && flux_[i] >= value) return;
        if (i > c && flux_[i] > value) return;
    }
    double mean = 0.0;
    for (std::size_t i = 0; i < flux_.size(); ++i) mean += flux_[i];
    mean /= static_cast<double>(flux_.size());
    const std::int64_t windowEnd = fluxEnd_[c];
    const double threshold = mean * kFluxShare + kFluxMargin;
    const bool attack = value >= threshold || (value >= threshold * kDippedShare && dippedBefore(windowEnd));
    if (!attack && value < threshold * kChangeShare) return;
    // No earlier than the energy has been followed, so the events stay in the order of time.
    const std::int64_t onset = std::max(std::min(place(windowEnd), partialsBegin()), faded_);
    if (attack && onset - lastPeak_ < static_cast<std::int64_t>(kShortestGap * rate_)) return;
    SoundEvent event;
    event.kind = attack ? SoundEvent::Kind::attack : SoundEvent::Kind::change;
    event.time = timeOf(onset);
    event.strength = value / threshold;
    const auto span = static_cast<std::int64_t>(kRiseSpan * rate_);
    event.riseDb = 10.0 * std::log10((energyBetween(onset, onset + span) + kSilentPower) /
                                     (energyBetween(onset - span, onset) + kSilentPower));
    if (attack) lastPeak_ = onset;
    const auto later = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first > onset; });
    pending_.insert(later, {onset, event});
}

bool OnsetDetector::dippedBefore(std::int64_t windowEnd) const {
    // A note played again after a short gap, its spectrum hardly changed: around the middle of
    // the transform the energy dipped 6 dB below the sound before (more than a vibrato moves
    // it) and grows again, by 3 dB at least, since the new note is often the softer.
    const auto w = static_cast<std::int64_t>(kDipWindow * rate_);
    const std::int64_t middle = windowEnd - static_cast<std::int64_t>(size_ / 2);
    const auto at = [&](double seconds) { return middle + static_cast<std::int64_t>(seconds * rate_); };
    double before = 0.0, dip = 1e300, after = 0.0;
    const auto step = std::max<std::int64_t>(1, w / 4);
    for (std::int64_t x = at(-0.1); x + w <= at(-0.03); x += step) before = std::max(before, energyBetween(x, x + w));
    for (std::int64_t x = at(-0.04); x + w <= middle; x += step) dip = std::min(dip, energyBetween(x, x + w));
    for (std::int64_t x = at(-0.005); x + w <= received_; x += step) after = std::max(after, energyBetween(x, x + w));
    dip += kSilentPower;
    return before + kSilentPower >= dip * kDipRatio && after + kSilentPower >= dip * kRegrowRatio;
}

std::int64_t OnsetDetector::partialsBegin() const {
    // The bins that rose at the peak are the new note's partials; under a note still sounding
    // they may grow for longer than a transform. They began where their level first rose a
    // quarter of the way from its lowest in the 80 ms before to its level at the peak.
    const std::size_t n = spectraKept_;
    if (n < kPeakHops + kReferenceFarHops + 2) return std::numeric_limits<std::int64_t>::max();
    const std::size_t peak = n - 1 - kPeakHops;
    const std::size_t bins = size_ / 2;
    const auto lowest =
        std::min(bins - 1, static_cast<std::size_t>(kLowestFluxHz * static_cast<double>(size_) / rate_));
    std::vector<std::size_t> rising;
    for (std::size_t k = lowest; k < bins; ++k) {
        float reference = 0.0f;
        for (std::size_t back = kReferenceHops; back <= kReferenceFarHops; ++back) {
            const float* const before = spectrumAt(peak - back);
            reference = std::max({reference, before[k], before[k > 0 ? k - 1 : k], before[k + 1 < bins ? k + 1 : k]});
        }
        if (spectrumAt(peak)[k] - reference > kRisingBin) rising.push_back(k);
    }
    if (rising.size() < 3) return std::numeric_limits<std::int64_t>::max();
    const auto level = [&](std::size_t h) {
        double sum = 0.0;
        const float* const spectrum = spectrumAt(h);
        for (const std::size_t k : rising) sum += spectrum[k];
        return sum / static_cast<double>(rising.size());
    };
    double base = level(peak);
    for (std::size_t h = 0; h < peak; ++h) base = std::min(base, level(h));
    const double top = level(peak);
    std::size_t h = peak;
    while (h > 0 && level(h - 1) >= base + kBeginShare * (top - base)) --h;
    const auto windowEnd = received_ - static_cast<std::int64_t>((n - 1 - h) * hop_);
    return windowEnd - static_cast<std::int64_t>(size_ / 6);
}

std::int64_t OnsetDetector::place(std::int64_t windowEnd) const {
    // Inside the transform that found the attack, where the energy of the next few milliseconds
    // rises most over that of the few before; then back to where that rise begins, for a slow
    // attack (a bow, a breath) rises for longer than a transform.
    const auto w = std::max<std::int64_t>(1, static_cast<std::int64_t>(kRiseSeconds * rate_));
    const auto riseAt = [&](std::int64_t x) {
        return std::log((energyBetween(x, x + w) + kSilentPower) / (energyBetween(x - w, x) + kSilentPower));
    };
    const std::int64_t from = std::max(windowEnd - static_cast<std::int64_t>(size_), firstKept_ + w);
    std::int64_t best = windowEnd - static_cast<std::int64_t>(size_ / 2);
    double bestRise = 0.0;
    for (std::int64_t x = from; x + w <= std::min(windowEnd, received_); x += 2) {
        if (const double rise = riseAt(x); rise > bestRise) {
            bestRise = rise;
            best = x;
        }
    }
    const std::int64_t earliest = std::max(from - static_cast<std::int64_t>(kRiseBack * rate_), firstKept_ + w);
    for (std::int64_t x = best - 2; x >= earliest && riseAt(x) >= bestRise * kRiseKept; x -= 2) best = x;
    return best;
}

void OnsetDetector::followEnergy(std::int64_t upTo) {
    // Behind the peak picking by a transform and its look-ahead, so every attack before a
    // sample is known when the sample's energy is looked at.
    const auto span = static_cast<std::int64_t>(kFadeSeconds * rate_);
    for (; faded_ < upTo; faded_ += static_cast<std::int64_t>(hop_)) {
        while (!pending_.empty() && pending_.front().first <= faded_) {
            const SoundEvent event = pending_.front().second;
            pending_.erase(pending_.begin());
            events_.push_back(event);
            if (event.kind != SoundEvent::Kind::attack) continue;
            sounding_ = true;
            loudest_ = 0.0;
            attackAt_ = faded_;
        }
        // The energy just after an attack is measured over samples from the attack on.
        if (!sounding_ || faded_ - span < attackAt_) continue;
        const double power = energyBetween(faded_ - span, faded_);
        loudest_ = std::max(loudest_, power);
        if (power < kSilentPower || power < loudest_ * std::pow(10.0, -kFadeDb / 10.0)) {
            sounding_ = false;
            SoundEvent fade;
            fade.kind = SoundEvent::Kind::fade;
            fade.time = timeOf(faded_);
            events_.push_back(fade);
        }
    }
}

void OnsetDetector::flush() {
    for (const auto& [sample, attack] : pending_) events_.push_back(attack);
    pending_.clear();
}

void OnsetDetector::finish() {
    if (rate_ > 0.0) followEnergy(received_);
    flush();
}

std::vector<SoundEvent> OnsetDetector::take() {
    std::vector<SoundEvent> taken;
    taken.swap(events_);
    return taken;
}

double OnsetDetector::settledUntil() const { return rate_ > 0.0 ? timeOf(faded_) : 0.0; }

}  // namespace host
