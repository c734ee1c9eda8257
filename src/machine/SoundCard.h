#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "machine/AudioSource.h"
#include "machine/Clock.h"
#include "machine/DmaChannel.h"
#include "machine/IoBus.h"
#include "machine/IrqLine.h"
#include "machine/SoundCardConfig.h"
#include "machine/TimedDevice.h"

namespace machine {

// A Sound Blaster compatible card: the DSP (reset, identify, version, time constant, 8-bit
// single-cycle ADC input by DMA, halt, forced interrupt) and the mixer's register file.
//
// Ports, relative to the base: +04h mixer index, +05h mixer data, +06h DSP reset, +0Ah read data,
// +0Ch write command / write status (bit 7 busy), +0Eh read status (bit 7 data waiting; reading
// it acknowledges the 8-bit interrupt).
//
// The ADC turns each source sample x (-1..1) into u8 = clamp(round(x * 128) + 128, 0, 255), halves
// rounded up, so silence (and a source that has ended, or no source) is 128. It reads its source
// only while a transfer runs, so the source does not run on between blocks.
//
// The time constant tc promises a sample every (256 - tc) microseconds, nominal rate
// 1 000 000 / (256 - tc). A card whose crystal is off by the config's clockScale really samples
// at rate = nominal x clockScale (its period rounded to the nanosecond); sampleRate() is that real
// rate rounded down, the figure the source is asked for.
//
// Timing of a transfer of n bytes started at t0 (clock-paced source): byte k is sampled at
// t0 + k / rate and the interrupt is raised at t0 + n / rate, after the last byte moved. If the
// DMA channel refuses a byte (masked, or past terminal count) the card holds that byte and waits
// for the channel, as the real card would: no further samples are taken and no interrupt is
// raised; once the channel takes the byte the rest of the block follows at the same spacing.
// With a host-paced source (live capture) the samples come from the host's stream in order. A
// transfer that follows the last one closely (same rate, within kContinuousGap of its end) goes
// on with the stream where that one stopped, so nothing heard between blocks is lost: it moves
// samples as they arrive and ends the block when n have moved. Any other transfer starts afresh,
// as the card's ADC does, and takes its samples on the card's own clock: byte k is moved at
// t0 + k / rate from a stream whose newest kStreamLead of sound heard before t0 is kept as a lead,
// so the count the program reads follows the crystal even though the host delivers in bursts,
// late. Moments the host has not delivered yet when their byte is due are silence, and their
// late samples are dropped. Should the source end, or stop being paced by the host (a capture
// whose device went away), the rest of the block is silence on the card's own clock, and so is
// every block until the host paces it again; the samples it owed are not dropped from what it
// delivers then.
//
// The card keeps the place in its source's stream of every byte it takes (samples read, and the
// moments it heard as silence because the host was late or the source had ended), so the host
// can tell where in the input each block began.
//
// The interrupt request stays up until the program reads the read-status port, so a second
// request before that acknowledgement makes no new edge on the line.
class SoundCard : public TimedDevice {
public:
    // A place in the stream the card has taken from its sources: `samples` at `rate` into the
    // stretch of one rate numbered `stretch`, which began `secondsBefore` into the stream.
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

    SoundCard(IoBus& bus, Clock& clock, const SoundCardConfig& config, IrqLine& irq, DmaChannel& dma);
    ~SoundCard() override;
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    // nullptr means silence.
    void setSource(AudioSource* source);

    void advanceTo(Nanos now) override;
    // The end of the running transfer (clock-paced only), or sooner the moment the write port
    // stops reading busy.
    Nanos nextEventAt() const override;

    // State for tests and for the machine's wiring.
    const SoundCardConfig& config() const { return config_; }
    unsigned sampleRate() const { return rate_; }          // real, from the last time constant
    unsigned nominalRate() const { return nominalRate_; }  // what that time constant promises
    bool transferring() const { return transfer_.active; }
    bool interruptPending() const { return irqPending_; }
    std::uint64_t bytesMoved() const { return bytesMoved_; }  // since the card was built
    // Where the next byte the card moves lies in its stream; where the last transfer that ended
    // began (the block a hand-over gives the program).
    StreamPlace nextBytePlace() const;
    const StreamPlace& lastBlockPlace() const { return lastBlockPlace_; }
    std::uint8_t mixerRegister(std::uint8_t index) const { return mixer_[index]; }

    // The write port reads busy for this long after each byte written to it.
    static constexpr Nanos kBusyAfterWrite = 3 * kMicrosecond;
    // A card that was never given a time constant samples at 10000 per second.
    static constexpr std::uint8_t kPowerOnTimeConstant = 156;
    // Answers the program has not read yet; a DSP holds only a few.
    static constexpr std::size_t kAnswerCapacity = 16;
    // How soon after a block a host-paced transfer must start to go on with the stream.
    static constexpr Nanos kContinuousGap = 50 * kMillisecond;
    // How much of the host's stream heard before a fresh start the card keeps: more than the
    // host's delivery can lag behind the clock.
    static constexpr Nanos kStreamLead = 40 * kMillisecond;

private:
    enum class Command : std::uint8_t { Complement, TimeConstant, InputSingleCycle };

    struct Transfer {
        bool active = false;
        Nanos firstSampleAt = 0;  // when byte `moved` is (or was) due: start + moved * period
        std::uint32_t length = 0;
        std::uint32_t moved = 0;   // bytes the DMA channel accepted
        bool stalled = false;      // the channel refused a byte; the card waits for it
        bool onCardClock = false;  // host-paced, started afresh: bytes are moved on the clock
    };

    std::uint8_t read(std::uint16_t offset);
    void write(std::uint16_t offset, std::uint8_t value);
    std::uint8_t readStatus();
    std::uint8_t writeStatus();
    std::uint8_t readData();

    void writeReset(std::uint8_t value);
    void writeCommandPort(std::uint8_t value);
    void startCommand(std::uint8_t command);
    void finishCommand();
    void answer(std::uint8_t value);
    void requestInterrupt();
    void setTimeConstant(std::uint8_t timeConstant);
    void startInput(std::uint32_t length);
    void cancelTransfer();
    void writeMixerData(std::uint8_t value);
    void resetMixer();

    Nanos transferEndsAt() const;
    void moveClockPaced(Nanos now);
    void moveHostPaced();
    std::uint32_t offerPending(std::uint32_t most);
    void sample(std::size_t n);
    // Up to n samples of the source into chunk_ (n at most kChunk); how many came.
    std::size_t readSource(std::size_t n);
    void appendSamples(std::size_t n);
    bool pacedByHost() const;
    void noteWritePortReady(Nanos now);
    void finishTransferIfDue(Nanos now);
    void finishTransfer();
    void startHostStream(Nanos now);
    void keepStreamLead(std::size_t lead);
    std::size_t takeArrived(std::size_t n);
    void sampleArrived(std::size_t n);
    void dropLateSamples();
    void tellSourceWhatIsNeeded();

    Clock& clock_;
    SoundCardConfig config_;
    IrqLine& irq_;
    DmaChannel& dma_;
    AudioSource* source_ = nullptr;

    // DSP
    bool resetHeld_ = false;
    std::deque<std::uint8_t> answers_;
    std::uint8_t lastData_ = 0xFF;
    bool commandOpen_ = false;
    Command command_ = Command::Complement;
    std::array<std::uint8_t, 2> arguments_{};
    std::size_t argumentsWanted_ = 0;
    std::size_t argumentsHave_ = 0;
    Nanos busyUntil_ = 0;
    bool busySeen_ = false;      // the last look at the write port found it busy
    bool readyReached_ = false;  // a poll point has reached the end of that busy time
    std::uint8_t timeConstant_ = kPowerOnTimeConstant;
    unsigned rate_ = 0;
    unsigned nominalRate_ = 0;
    Nanos period_ = 0;
    bool irqPending_ = false;
    Transfer transfer_;
    bool lastPacedByHost_ = false;
    Nanos lastTransferEnd_ = kNever;
    unsigned lastTransferRate_ = 0;
    std::uint64_t bytesMoved_ = 0;

    // The stream: stretches of one rate, each the samples taken into pending_ at its rate.
    void countStreamed(std::size_t n) { streamed_ += n; }
    std::uint64_t stretch_ = 0;
    double stretchStart_ = 0.0;  // seconds of stream before the current stretch
    unsigned stretchRate_ = 0;
    std::uint64_t streamed_ = 0;  // samples of the current stretch taken so far
    StreamPlace transferPlace_;   // where the running (or last) transfer began
    StreamPlace lastBlockPlace_;  // where the last transfer that ended began

    // Sampled bytes the channel has not taken yet: the first is the one a stalled card holds.
    std::vector<std::uint8_t> pending_;
    std::size_t pendingFirst_ = 0;
    std::vector<float> chunk_;
    std::vector<std::uint8_t> converted_;  // chunk_ as the ADC's bytes
    // Samples of the host's stream still to come for moments the card sampled as silence.
    std::size_t lateSamples_ = 0;

    // Mixer
    std::uint8_t mixerIndex_ = 0;
    std::array<std::uint8_t, 256> mixer_{};

    PortClaim ports_;  // none when the card is not fitted
};

}  // namespace machine
