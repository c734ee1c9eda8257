#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "machine/AudioSource.h"
#include "machine/Clock.h"

namespace machine {

// What stands between the sound card's ADC and its source: the samples sampled but not yet moved,
// converted to the ADC's bytes, and everything that depends on who paces the source.
//
// The ADC turns each source sample x (-1..1) into u8 = clamp(round(x * 128) + 128, 0, 255), halves
// rounded up, so silence (and a source that has ended, or no source) is 128.
//
// A block the card starts with a host-paced source (live capture) either goes on with the stream
// where the last block stopped (same rate, within kContinuousGap of its end), so nothing heard
// between blocks is lost, or starts afresh, as the card's ADC does: the newest kStreamLead of sound
// heard before it is kept as a lead, and the card takes its bytes on its own clock. Moments the
// host has not delivered yet when their byte is due are silence, and their late samples are
// dropped when they come. Should the source end, or stop being paced by the host (a capture whose
// device went away), the rest of the block is on the card's own clock, and the samples owed are
// forgotten: a stream that comes back is new sound.
//
// It keeps the place in the source's stream of every byte it queues (samples read, and the moments
// heard as silence), so the host can tell where in the input each block began; and it tells a
// host-paced source how many samples the card still needs, so the host wakes the machine no
// sooner.
class AdcFeed {
public:
    // A place in the stream taken from the sources: `samples` at `rate` into the stretch of one
    // rate numbered `stretch`, which began `secondsBefore` into the stream.
    struct StreamPlace {
        std::uint64_t stretch = 0;
        double secondsBefore = 0.0;
        std::uint64_t samples = 0;
        unsigned rate = 0;
        double seconds() const {
            return rate == 0 ? secondsBefore : secondsBefore + static_cast<double>(samples) / rate;
        }
        // Seconds from `origin` to here; exact to the sample within one stretch.
        double secondsSince(const StreamPlace& origin) const;
    };

    // How the card moves a block's bytes.
    enum class Pace {
        Crystal,  // on the card's clock; the block ends one period after its last byte
        Rejoin,   // as Crystal, its schedule starting now: the host's stream it followed has gone
        Lead,     // on the card's clock from a host stream that leads it; ends with its last byte
        Follow,   // as the host's stream delivers; ends with its last byte
    };

    // How soon after a block a host-paced block must start to go on with the stream.
    static constexpr Nanos kContinuousGap = 50 * kMillisecond;
    // How much of the host's stream heard before a fresh start is kept: about one hand-over of
    // a live capture (6 ms at 10309 Hz), so that a fresh block hears the sound of its own moments
    // and not older. A hand-over that comes later than that is heard as silence for the moments
    // it was late, and its samples for them are dropped, so the count stays on the crystal.
    static constexpr Nanos kStreamLead = 10 * kMillisecond;

    AdcFeed();

    // nullptr means silence.
    void setSource(AudioSource* source);
    // The card samples at `rate` from now on; bytes queued at the old rate are dropped unless a
    // block is running (a stalled card holds its byte).
    void setRate(unsigned rate, bool blockRunning);
    // The time constant was written: a host-paced source starts on the rate now, so that it is
    // flowing by the time a block starts.
    void startSource(unsigned rate);

    // A block starts at `now` at `period`; how the card moves it is pace() from then on.
    void beginBlock(Nanos now, Nanos period);
    // The running block ended at `now`.
    void endBlock(Nanos now);
    // How the card moves the running block at this advance.
    Pace pace();
    // Going on with the host's stream: only its delivery can end the block.
    bool followsStream() const { return pacedByHost() && !onCardClock_; }
    // `rest` bytes of the running block are still to move (none: no block runs).
    void tellSourceWhatIsNeeded(std::size_t rest);

    // Bytes sampled and not moved yet: the first is the one a stalled card holds.
    std::span<const std::uint8_t> queued() const {
        return {pending_.data() + pendingFirst_, pending_.size() - pendingFirst_};
    }
    void consume(std::size_t n);
    // Queues up to n more bytes (n at most kChunk) for the card's read head: on the card's clock n,
    // as the source gives them or as silence; following the host's stream, what has arrived.
    void sampleDue(std::size_t n);

    // Where the next byte the card moves lies in its stream; where the last block that ended
    // began (the block a hand-over gives the program).
    StreamPlace nextBytePlace() const;
    const StreamPlace& lastBlockPlace() const { return lastBlockPlace_; }

    // Pulling the source in chunks of this many samples keeps the per-byte cost to the conversion
    // and the channel, while bounding the buffer.
    static constexpr std::size_t kChunk = 4096;

private:
    bool pacedByHost() const;
    // A host-paced source is told what the card needs, even one that has ended.
    bool tellsSource() const { return source_ != nullptr && source_->hostPaced(); }
    void keepStreamLead(std::size_t lead);
    std::size_t takeArrived(std::size_t n);
    void sampleArrived(std::size_t n);
    void sample(std::size_t n);
    void dropLateSamples();
    // Up to n samples of the source into chunk_ (n at most kChunk); how many came.
    std::size_t readSource(std::size_t n);
    void appendSamples(std::size_t n);
    void appendSilence(std::size_t n);

    AudioSource* source_ = nullptr;
    unsigned rate_ = 0;

    // Continuity between blocks.
    bool onCardClock_ = false;   // host-paced, started afresh: bytes are moved on the clock
    Pace pace_ = Pace::Crystal;  // the running block's, at the card's last advance
    bool lastPacedByHost_ = false;
    Nanos lastBlockEnd_ = kNever;
    unsigned lastBlockRate_ = 0;

    // The stream: stretches of one rate, each the samples taken into pending_ at its rate.
    std::uint64_t stretch_ = 0;
    double stretchStart_ = 0.0;  // seconds of stream before the current stretch
    unsigned stretchRate_ = 0;
    std::uint64_t streamed_ = 0;  // samples of the current stretch taken so far
    StreamPlace blockPlace_;      // where the running (or last) block began
    StreamPlace lastBlockPlace_;  // where the last block that ended began

    std::vector<std::uint8_t> pending_;
    std::size_t pendingFirst_ = 0;
    std::vector<float> chunk_;
    std::vector<std::uint8_t> converted_;  // chunk_ as the ADC's bytes
    // Samples of the host's stream still to come for moments sampled as silence.
    std::size_t lateSamples_ = 0;
};

}  // namespace machine
