#pragma once
#include <array>
#include <cstdint>
#include <deque>

#include "machine/AdcFeed.h"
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
// The ADC reads its source through its feed (AdcFeed), and only while a transfer runs, so the
// source does not run on between blocks.
//
// The time constant tc promises a sample every (256 - tc) microseconds, nominal rate
// 1 000 000 / (256 - tc). A card whose crystal is off by the config's clockScale really samples
// at rate = nominal x clockScale (its period rounded to the nanosecond); sampleRate() is that real
// rate rounded down, the figure the source is asked for.
//
// Timing of a transfer of n bytes started at t0: byte k is sampled at t0 + k / rate and the
// interrupt is raised at t0 + n / rate, after the last byte moved. If the DMA channel refuses a
// byte (masked, or past terminal count) the card holds that byte and waits for the channel, as
// the real card would: no further samples are taken and no interrupt is raised; once the channel
// takes the byte the rest of the block follows at the same spacing. The feed says how each block
// is paced (AdcFeed::Pace): a block that goes on with a live stream moves its bytes as the host
// delivers them and ends when n have moved; one on a live stream's lead ends with its last byte.
//
// The interrupt request stays up until the program reads the read-status port, so a second
// request before that acknowledgement makes no new edge on the line.
class SoundCard : public TimedDevice {
public:
    using StreamPlace = AdcFeed::StreamPlace;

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
    StreamPlace nextBytePlace() const { return feed_.nextBytePlace(); }
    const StreamPlace& lastBlockPlace() const { return feed_.lastBlockPlace(); }
    // What the card has taken from its source, and where in the source's stream.
    const AdcFeed& feed() const { return feed_; }
    std::uint8_t mixerRegister(std::uint8_t index) const { return mixer_[index]; }

    // The write port reads busy for this long after each byte written to it.
    static constexpr Nanos kBusyAfterWrite = 3 * kMicrosecond;
    // A card that was never given a time constant samples at 10000 per second.
    static constexpr std::uint8_t kPowerOnTimeConstant = 156;
    // Answers the program has not read yet; a DSP holds only a few.
    static constexpr std::size_t kAnswerCapacity = 16;

private:
    enum class Command : std::uint8_t { Complement, TimeConstant, InputSingleCycle };

    struct Transfer {
        bool active = false;
        Nanos firstSampleAt = 0;  // when byte `moved` is (or was) due: start + moved * period
        std::uint32_t length = 0;
        std::uint32_t moved = 0;  // bytes the DMA channel accepted
        bool stalled = false;     // the channel refused a byte; the card waits for it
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
    void moveDue(Nanos now, bool onClock);
    bool retryHeld(Nanos now, bool onClock);
    std::uint32_t offerPending(std::uint32_t most);
    void noteWritePortReady(Nanos now);
    void finishTransferIfDue(Nanos now);
    void finishTransfer();
    void tellSourceWhatIsNeeded();

    Clock& clock_;
    SoundCardConfig config_;
    IrqLine& irq_;
    DmaChannel& dma_;
    AdcFeed feed_;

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
    std::uint64_t bytesMoved_ = 0;

    // Mixer
    std::uint8_t mixerIndex_ = 0;
    std::array<std::uint8_t, 256> mixer_{};

    PortClaim ports_;  // none when the card is not fitted
};

}  // namespace machine
