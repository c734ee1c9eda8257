#pragma once
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "host/outputs/FloatLog1p.h"
#include "host/outputs/ShortTransform.h"

namespace host {

// Where the sound starts, changes or ends, found in the samples at a few milliseconds' resolution.
struct SoundEvent {
    // A change is a weaker flux peak: no attack by itself, it may be where a slur changed note.
    enum class Kind { attack, change, fade };
    Kind kind = Kind::attack;
    double time = 0.0;  // input seconds: the attack's start, or where the sound fell away
    // For an attack or a change: how much louder the 30 ms after it are than the 30 ms before.
    double riseDb = 0.0;
    double strength = 0.0;  // an attack's or change's flux over the threshold of an attack
};

// Finds the attacks of notes and where their sound falls away, block by block, as the blocks
// come. An attack is a peak of the spectral flux, the summed rise of the log magnitudes of a
// short transform (about 25 ms, every 3 ms) over those 9-12 ms before, that stands out from the
// flux around it (an adaptive threshold: its local mean times a share plus a margin), or a peak
// of half that where the energy dipped and grows again (a note played again). Its time is then
// put where, inside the transform that found it, the short-term energy starts its steepest
// rise, or earlier where the partials that rose at the peak began to grow. Weaker peaks are
// changes, which may date a slur. A sound falls away once its energy has dropped far below its
// loudest since the attack, or into the card's noise. Pure computation: blocks of samples in,
// events out, in the order of their times.
class OnsetDetector {
public:
    // samples are signed (the card's -128..127); time is the input position of the first one.
    // A block that does not follow the one before starts afresh, as after silence.
    void add(std::span<const std::int16_t> samples, double time, double rate);
    // At the end of the input: what is still waiting for later samples is settled.
    void finish();
    // The events found so far whose time is settled, oldest first, and forgets them.
    std::vector<SoundEvent> take();
    // Input seconds up to which no more events can be found by later blocks.
    [[nodiscard]] double settledUntil() const;

private:
    void restart(double time, double rate);
    void analyseHop();
    // The flux's sum: each bin's rise over the reference of the spectra before.
    double summedRise(const float* now, const float* near, const float* far, std::size_t lowest, std::size_t bins);
    void pickPeak();
    [[nodiscard]] bool dippedBefore(std::int64_t windowEnd) const;
    [[nodiscard]] std::int64_t partialsBegin() const;
    [[nodiscard]] std::int64_t place(std::int64_t windowEnd) const;
    void followEnergy(std::int64_t upTo);
    void flush();
    [[nodiscard]] double timeOf(std::int64_t sample) const { return origin_ + static_cast<double>(sample) / rate_; }
    [[nodiscard]] double energyBetween(std::int64_t from, std::int64_t to) const;
    // The log spectrum `back` hops before the newest kept (0 for the newest).
    [[nodiscard]] const float* spectrumBack(std::size_t back) const {
        return spectra_.data() + ((spectraOldest_ + spectraKept_ - 1 - back) % kSpectraSlots) * (size_ / 2);
    }
    [[nodiscard]] const float* spectrumAt(std::size_t h) const {  // h hops after the oldest kept
        return spectrumBack(spectraKept_ - 1 - h);
    }

    static constexpr std::size_t kSpectraSlots = 30;  // hops of log spectra, for where partials began

    double rate_ = 0.0;
    double origin_ = 0.0;        // input time of sample 0
    std::int64_t received_ = 0;  // samples since the origin
    std::size_t size_ = 256;     // transform length
    std::size_t hop_ = 32;
    std::vector<float> window_;
    // The last size_ samples, oldest first, from recent_[recentAt_]: each is written twice, a
    // transform's length apart, so they always lie together.
    std::vector<float> recent_;
    std::size_t recentAt_ = 0;
    std::size_t silentFor_ = 0;  // samples of silence the last ones are
    std::size_t sinceHop_ = 0;
    // Per hop, for as long as the flux and the placing of attacks look back: a ring of
    // kSpectraSlots spectra of size_ / 2 bins, spectraKept_ of them from spectraOldest_.
    std::vector<float> spectra_;
    std::size_t spectraOldest_ = 0;
    std::size_t spectraKept_ = 0;
    std::deque<double> flux_;
    std::deque<std::int64_t> fluxEnd_;  // the sample after each flux value's window
    std::vector<double> cumulative_;    // sums of squares of the samples kept, from firstKept_
    std::int64_t firstKept_ = 0;
    std::int64_t lastPeak_ = 0;
    // Attacks and changes the energy has not reached, by their first sample.
    std::vector<std::pair<std::int64_t, SoundEvent>> pending_;
    // The energy is followed up to this sample, for the fade of the sound since the last attack.
    std::int64_t faded_ = 0;
    std::int64_t attackAt_ = 0;
    double loudest_ = 0.0;
    bool sounding_ = false;
    std::vector<SoundEvent> events_;
    std::vector<double> scaled_;  // per bin, its magnitude over the floor
    std::vector<float> rise_;     // per bin, over the reference
    ShortTransform transform_;
    FloatLog1p log1p_;
};

}  // namespace host
