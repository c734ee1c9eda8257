#include "machine/AdcFeed.h"

#include <algorithm>
#include <array>

namespace machine {

namespace {

constexpr std::uint8_t kSilence = 128;
constexpr std::size_t kConversionGroup = 16;
static_assert(AdcFeed::kChunk % kConversionGroup == 0);

// x in -1..1 to an unsigned 8-bit sample: round(x * 128) + 128, halves rounded up, clamped to
// 0..255. A NaN (a broken source) reads as silence.
//
// Selects, not branches, so that a chunk of samples converts in vector steps. The clamp turns a
// NaN into 0, which the last select replaces; truncating the clamped level, never negative, is
// its floor.
std::uint8_t toUnsigned8(float x) {
    const float level = x * 128.0f + 128.5f;
    const float above = level > 0.0f ? level : 0.0f;
    const float clamped = above < 255.0f ? above : 255.0f;
    const int value = static_cast<int>(clamped);
    return static_cast<std::uint8_t>(level == level ? value : kSilence);
}

}  // namespace

AdcFeed::AdcFeed() {
    chunk_.resize(kChunk);
    converted_.resize(kChunk);
}

void AdcFeed::setSource(AudioSource* source) {
    source_ = source;
    lateSamples_ = 0;
}

bool AdcFeed::pacedByHost() const {
    // A live capture that has gone away paces nothing: the card falls back to its own clock, so a
    // program waiting for the end of a block is not left waiting forever.
    return source_ != nullptr && source_->hostPaced() && !source_->ended();
}

// ---- the stream's places --------------------------------------------------------------------

double AdcFeed::StreamPlace::secondsSince(const StreamPlace& origin) const {
    if (stretch == origin.stretch && rate == origin.rate && rate != 0) {
        const auto difference = static_cast<double>(static_cast<std::int64_t>(samples - origin.samples));
        return difference / rate;
    }
    return seconds() - origin.seconds();
}

AdcFeed::StreamPlace AdcFeed::nextBytePlace() const {
    const std::size_t waiting = pending_.size() - pendingFirst_;
    return StreamPlace{stretch_, stretchStart_, streamed_ - std::min<std::uint64_t>(waiting, streamed_), stretchRate_};
}

void AdcFeed::setRate(unsigned rate, bool blockRunning) {
    rate_ = rate;
    if (rate != stretchRate_) {
        // A new stretch of the stream at the new rate.
        if (stretchRate_ != 0) stretchStart_ += static_cast<double>(streamed_) / stretchRate_;
        ++stretch_;
        streamed_ = 0;
        stretchRate_ = rate;
    }
    // Samples left over from a cancelled block were taken at the old rate and do not belong to
    // the next one; during a block the byte a stalled card holds is kept.
    if (!blockRunning) {
        pending_.clear();
        pendingFirst_ = 0;
    }
}

void AdcFeed::startSource(unsigned rate) {
    // A live stream takes a while to get going.
    if (pacedByHost()) source_->start(rate);
}

// ---- blocks -----------------------------------------------------------------------------------

void AdcFeed::beginBlock(Nanos now, Nanos period) {
    onCardClock_ = false;
    lastPacedByHost_ = false;
    if (pacedByHost()) {
        const bool continuous =
            lastBlockEnd_ != kNever && lastBlockRate_ == rate_ && now - lastBlockEnd_ <= kContinuousGap;
        if (!continuous) {
            onCardClock_ = true;
            keepStreamLead(static_cast<std::size_t>(kStreamLead / period));
        }
    }
    blockPlace_ = nextBytePlace();
}

void AdcFeed::endBlock(Nanos now) {
    lastBlockPlace_ = blockPlace_;
    lastBlockEnd_ = now;
    lastBlockRate_ = rate_;
}

AdcFeed::Pace AdcFeed::pace() {
    if (pacedByHost()) {
        lastPacedByHost_ = true;
        pace_ = onCardClock_ ? Pace::Lead : Pace::Follow;
        return pace_;
    }
    // The host's stream has ended or gone away; from here on the rest of the block follows the
    // clock. Samples owed for moments heard as silence never come from a stream that has gone: a
    // stream that comes back is new sound, none of it to be dropped.
    const bool rejoin = lastPacedByHost_ && !onCardClock_;
    lastPacedByHost_ = false;
    lateSamples_ = 0;
    onCardClock_ = false;
    pace_ = rejoin ? Pace::Rejoin : Pace::Crystal;
    return pace_;
}

void AdcFeed::tellSourceWhatIsNeeded(std::size_t rest) {
    if (!tellsSource()) return;
    if (rest == 0) {
        source_->wakeWhenAvailable(AudioSource::kNothingNeeded);
        return;
    }
    const std::size_t waiting = pending_.size() - pendingFirst_;
    source_->wakeWhenAvailable(rest > waiting ? rest - waiting : 1);
}

void AdcFeed::keepStreamLead(std::size_t lead) {
    // Everything queued is older sound than the ADC would hear; only the newest `lead` samples
    // stay, converted, ahead of the clock.
    pending_.clear();
    pendingFirst_ = 0;
    lateSamples_ = 0;
    std::vector<std::uint8_t> newest;
    for (;;) {
        const auto got = readSource(kChunk);
        for (std::size_t i = 0; i < got; ++i) newest.push_back(toUnsigned8(chunk_[i]));
        if (newest.size() > 2 * lead + kChunk) {
            newest.erase(newest.begin(), newest.end() - static_cast<std::ptrdiff_t>(lead));
        }
        if (got < kChunk) break;
    }
    const auto keep = std::min(lead, newest.size());
    pending_.assign(newest.end() - static_cast<std::ptrdiff_t>(keep), newest.end());
}

// ---- the queue --------------------------------------------------------------------------------

void AdcFeed::consume(std::size_t n) {
    pendingFirst_ += n;
    if (pendingFirst_ == pending_.size()) {
        pending_.clear();
        pendingFirst_ = 0;
    }
}

void AdcFeed::sampleDue(std::size_t n) {
    switch (pace_) {
    case Pace::Crystal:
    case Pace::Rejoin:
        sample(n);
        break;
    case Pace::Lead:
        sampleArrived(n);
        break;
    case Pace::Follow:
        takeArrived(n);
        break;
    }
}

std::size_t AdcFeed::takeArrived(std::size_t n) {
    dropLateSamples();
    if (lateSamples_ > 0) return 0;
    const auto got = readSource(n);
    appendSamples(got);
    return got;
}

void AdcFeed::sampleArrived(std::size_t n) {
    const auto got = takeArrived(n);
    // The ADC samples on its own clock whether the host has delivered those moments' sound yet
    // or not (a capture stream that has only just opened is always late): what it did not get
    // is silence, and the host's samples for those moments are dropped when they come, so the
    // stream stays in step with the clock and the count never falls behind the crystal.
    appendSilence(n - got);
    lateSamples_ += n - got;
}

void AdcFeed::dropLateSamples() {
    while (lateSamples_ > 0) {
        const auto want = std::min(lateSamples_, kChunk);
        const auto got = readSource(want);
        if (got == 0) return;
        // Their moments were taken already, as silence.
        streamed_ -= got;
        lateSamples_ -= got;
    }
}

void AdcFeed::sample(std::size_t n) {
    std::size_t got = 0;
    if (source_ != nullptr) got = readSource(n);
    appendSamples(got);
    // A source that has ended (or none at all) is silence.
    appendSilence(n - got);
}

std::size_t AdcFeed::readSource(std::size_t n) {
    const std::size_t got = std::min(source_->read(chunk_.data(), n, rate_), n);
    streamed_ += got;
    return got;
}

void AdcFeed::appendSilence(std::size_t n) {
    pending_.insert(pending_.end(), n, kSilence);
    streamed_ += n;
}

void AdcFeed::appendSamples(std::size_t n) {
    if (pendingFirst_ == pending_.size()) {
        pending_.clear();
        pendingFirst_ = 0;
    }
    // Whole groups, a few samples past n: the chunk always holds something (the last reads, or
    // zeros). A group of fixed length into a local array is a loop the compiler turns into a few
    // vector steps, with no tail and nothing that might overlap the samples.
    const float* from = chunk_.data();
    std::uint8_t* to = converted_.data();
    for (std::size_t group = 0; group < n; group += kConversionGroup) {
        std::array<std::uint8_t, kConversionGroup> bytes;
        for (std::size_t i = 0; i < kConversionGroup; ++i) bytes[i] = toUnsigned8(from[group + i]);
        std::copy(bytes.begin(), bytes.end(), to + group);
    }
    pending_.insert(pending_.end(), to, to + n);
}

}  // namespace machine
