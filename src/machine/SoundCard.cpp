#include "machine/SoundCard.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace machine {

namespace {

// Offsets of the card's ports from its base.
constexpr std::uint16_t kMixerIndex = 0x04;
constexpr std::uint16_t kMixerData = 0x05;
constexpr std::uint16_t kReset = 0x06;
constexpr std::uint16_t kReadData = 0x0A;
constexpr std::uint16_t kWrite = 0x0C;
constexpr std::uint16_t kReadStatus = 0x0E;
constexpr std::uint16_t kLastOffset = 0x0F;

constexpr std::uint8_t kResetAnswer = 0xAA;
// Status bits other than bit 7 are not driven and read as 1.
constexpr std::uint8_t kUndrivenStatusBits = 0x7F;

// The register file after a mixer reset: voice, master and MIDI at level 12 of 15, CD, line and
// microphone off, the 5-bit master/voice/MIDI pairs at 24 of 31.
std::array<std::uint8_t, 256> mixerDefaults() {
    std::array<std::uint8_t, 256> registers{};
    for (const std::size_t index : {0x04u, 0x22u, 0x26u}) registers[index] = 0xCC;
    for (std::size_t index = 0x30; index <= 0x35; ++index) registers[index] = 24 << 3;
    return registers;
}

}  // namespace

SoundCard::SoundCard(IoBus& bus, Clock& clock, const SoundCardConfig& config, IrqLine& irq, DmaChannel& dma)
    : clock_(clock), config_(config), irq_(irq), dma_(dma) {
    if (!(config_.clockScale > 0.0) || !std::isfinite(config_.clockScale))
        throw std::invalid_argument("sound card clock scale must be a finite number above 0");
    setTimeConstant(kPowerOnTimeConstant);
    resetMixer();
    if (!config_.present) return;
    const auto first = config_.basePort;
    const auto last = static_cast<std::uint16_t>(std::min<std::uint32_t>(std::uint32_t{first} + kLastOffset, 0xFFFF));
    ports_ = bus.claim(
        first, last, [this](std::uint16_t port) { return read(static_cast<std::uint16_t>(port - config_.basePort)); },
        [this](std::uint16_t port, std::uint8_t value) {
            write(static_cast<std::uint16_t>(port - config_.basePort), value);
        });
}

SoundCard::~SoundCard() = default;

void SoundCard::setSource(AudioSource* source) {
    advanceTo(clock_.now());
    feed_.setSource(source);
}

// ---- ports ----------------------------------------------------------------------------------

std::uint8_t SoundCard::read(std::uint16_t offset) {
    // Whatever the program sees must already include every byte the card has moved by now.
    advanceTo(clock_.now());
    switch (offset) {
    case kMixerIndex:
        return mixerIndex_;
    case kMixerData:
        return mixer_[mixerIndex_];
    case kReadData:
        return readData();
    case kWrite:
        return writeStatus();
    case kReadStatus:
        return readStatus();
    default:
        return 0xFF;
    }
}

void SoundCard::write(std::uint16_t offset, std::uint8_t value) {
    advanceTo(clock_.now());
    switch (offset) {
    case kMixerIndex:
        mixerIndex_ = value;
        break;
    case kMixerData:
        writeMixerData(value);
        break;
    case kReset:
        writeReset(value);
        break;
    case kWrite:
        writeCommandPort(value);
        break;
    default:
        break;
    }
}

std::uint8_t SoundCard::readStatus() {
    irqPending_ = false;
    return static_cast<std::uint8_t>(kUndrivenStatusBits | (answers_.empty() ? 0x00 : 0x80));
}

std::uint8_t SoundCard::writeStatus() {
    const bool busy = clock_.now() < busyUntil_;
    busySeen_ = busy;
    readyReached_ = false;
    return static_cast<std::uint8_t>(kUndrivenStatusBits | (busy ? 0x80 : 0x00));
}

std::uint8_t SoundCard::readData() {
    // With nothing new to say the data latch still holds the last byte.
    if (!answers_.empty()) {
        lastData_ = answers_.front();
        answers_.pop_front();
    }
    return lastData_;
}

// ---- DSP ------------------------------------------------------------------------------------

void SoundCard::writeReset(std::uint8_t value) {
    const bool held = (value & 0x01) != 0;
    if (held && !resetHeld_) {
        // Raising the reset line abandons whatever the DSP was doing.
        cancelTransfer();
        commandOpen_ = false;
        answers_.clear();
        irqPending_ = false;
    } else if (!held && resetHeld_) {
        answer(kResetAnswer);
    }
    resetHeld_ = held;
}

void SoundCard::writeCommandPort(std::uint8_t value) {
    // A write while busy is still taken: the program's bounded write gives up waiting and writes
    // anyway, and a card that lost such bytes would only make the program hang elsewhere.
    busyUntil_ = clock_.now() + kBusyAfterWrite;
    if (resetHeld_) return;
    if (!commandOpen_) {
        startCommand(value);
        return;
    }
    arguments_[argumentsHave_++] = value;
    if (argumentsHave_ == argumentsWanted_) finishCommand();
}

void SoundCard::startCommand(std::uint8_t command) {
    const auto expect = [this](Command c, std::size_t arguments) {
        command_ = c;
        argumentsWanted_ = arguments;
        argumentsHave_ = 0;
        commandOpen_ = true;
    };
    switch (command) {
    case 0xE0:
        expect(Command::Complement, 1);
        break;
    case 0x40:
        expect(Command::TimeConstant, 1);
        break;
    case 0x24:
        expect(Command::InputSingleCycle, 2);
        break;
    case 0xE1:
        answer(static_cast<std::uint8_t>(config_.dspVersion >> 8));
        answer(static_cast<std::uint8_t>(config_.dspVersion & 0xFF));
        break;
    case 0xD0:
        cancelTransfer();
        break;
    case 0xF2:
        requestInterrupt();
        break;
    default:
        break;  // unknown commands take no arguments and do nothing
    }
}

void SoundCard::finishCommand() {
    commandOpen_ = false;
    switch (command_) {
    case Command::Complement:
        answer(static_cast<std::uint8_t>(~arguments_[0]));
        break;
    case Command::TimeConstant:
        setTimeConstant(arguments_[0]);
        feed_.startSource(rate_);
        break;
    case Command::InputSingleCycle:
        startInput(static_cast<std::uint32_t>(arguments_[0] | (arguments_[1] << 8)) + 1);
        break;
    }
}

void SoundCard::answer(std::uint8_t value) {
    if (answers_.size() < kAnswerCapacity) answers_.push_back(value);
}

void SoundCard::requestInterrupt() {
    // The card holds its request line up until the program reads the status port, so a second
    // request before that makes no new edge.
    if (irqPending_) return;
    irqPending_ = true;
    irq_.raise();
}

void SoundCard::setTimeConstant(std::uint8_t timeConstant) {
    // The card's clock divides down to a sample every (256 - tc) of its microseconds, which are
    // real microseconds only when its crystal is exact.
    timeConstant_ = timeConstant;
    const unsigned divisor = 256u - timeConstant;
    const double scale = config_.clockScale;
    period_ =
        std::max<Nanos>(1, std::llround(static_cast<double>(divisor) * static_cast<double>(kMicrosecond) / scale));
    nominalRate_ = 1'000'000u / divisor;
    rate_ = static_cast<unsigned>(static_cast<double>(kSecond) / static_cast<double>(period_));
    feed_.setRate(rate_, transfer_.active);
}

void SoundCard::startInput(std::uint32_t length) {
    transfer_ = Transfer{};
    transfer_.active = true;
    transfer_.firstSampleAt = clock_.now();
    transfer_.length = length;
    feed_.beginBlock(transfer_.firstSampleAt, period_);
    tellSourceWhatIsNeeded();
}

void SoundCard::cancelTransfer() {
    transfer_ = Transfer{};
    tellSourceWhatIsNeeded();
}

void SoundCard::tellSourceWhatIsNeeded() {
    feed_.tellSourceWhatIsNeeded(transfer_.active ? transfer_.length - transfer_.moved : 0);
}

// ---- mixer ----------------------------------------------------------------------------------

void SoundCard::writeMixerData(std::uint8_t value) {
    if (mixerIndex_ == 0x00) {
        resetMixer();
        return;
    }
    mixer_[mixerIndex_] = value;
}

void SoundCard::resetMixer() { mixer_ = mixerDefaults(); }

// ---- the ADC and its transfer ---------------------------------------------------------------

Nanos SoundCard::transferEndsAt() const {
    const auto remaining = static_cast<Nanos>(transfer_.length - transfer_.moved);
    return transfer_.firstSampleAt + remaining * period_;
}

Nanos SoundCard::nextEventAt() const {
    // A program waiting for the write port at a poll point must find it ready when it looks
    // again, so the end of the busy time is an event as much as the end of a block.
    // Once the program has seen it busy, that stays an event even when the busy time has already
    // run out by the time the machine decides how long to wait: on the wall clock it often has.
    // It stays one only until the poll point after the one that reached it (noteWritePortReady).
    const Nanos ready = busySeen_ || busyUntil_ > clock_.now() ? busyUntil_ : kNever;
    if (!transfer_.active || transfer_.stalled) return ready;
    // Going on with the host's stream, only the host's delivery of the last samples can finish
    // the block, and the host wakes the machine for that.
    if (feed_.followsStream()) return ready;
    return std::min(ready, transferEndsAt());
}

void SoundCard::noteWritePortReady(Nanos now) {
    // The end of a busy time the program saw stays an event for the poll point that reaches it
    // and for that poll point's wait (see nextEventAt). The poll point after that no longer needs
    // it: the program has looked again by then, or has gone elsewhere (its run was ended in the
    // middle of a command). An end long past kept as an event would make every later wait end at
    // once, and the virtual clock would crawl through the program's next wait a nanosecond a poll.
    if (!busySeen_ || now < busyUntil_) return;
    if (!readyReached_) {
        readyReached_ = true;
        return;
    }
    busySeen_ = false;
    readyReached_ = false;
}

void SoundCard::advanceTo(Nanos now) {
    noteWritePortReady(now);
    if (!transfer_.active) return;
    const AdcFeed::Pace pace = feed_.pace();
    if (pace == AdcFeed::Pace::Rejoin) transfer_.firstSampleAt = now;
    moveDue(now, pace != AdcFeed::Pace::Follow);
    if (pace == AdcFeed::Pace::Crystal || pace == AdcFeed::Pace::Rejoin) {
        finishTransferIfDue(now);
        return;
    }
    if (transfer_.moved == transfer_.length && !transfer_.stalled) finishTransfer();
    tellSourceWhatIsNeeded();
}

void SoundCard::moveDue(Nanos now, bool onClock) {
    // The read head: on the clock, byte k is due at firstSampleAt + k periods; following the
    // host's stream, every byte of the block is due and moves once it has arrived.
    if (transfer_.stalled && !retryHeld(now, onClock)) return;
    while (transfer_.moved < transfer_.length && (!onClock || transfer_.firstSampleAt <= now)) {
        const auto remaining = static_cast<Nanos>(transfer_.length - transfer_.moved);
        const auto dueByTime = onClock ? (now - transfer_.firstSampleAt) / period_ + 1 : remaining;
        const auto due = static_cast<std::uint32_t>(std::min(dueByTime, remaining));
        const auto available = feed_.queued().size();
        // Following the stream, the card takes what has arrived once it has moved what it had.
        if (onClock ? available < due : available == 0) {
            feed_.sampleDue(std::min<std::size_t>(due - available, AdcFeed::kChunk));
        }
        const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(due, feed_.queued().size()));
        if (want == 0) return;  // nothing has arrived yet
        const auto took = offerPending(want);
        if (onClock) transfer_.firstSampleAt += static_cast<Nanos>(took) * period_;
        if (took < want) {
            transfer_.stalled = true;
            return;
        }
    }
}

bool SoundCard::retryHeld(Nanos now, bool onClock) {
    // On the clock the card offers the byte it holds, and once the channel takes it the schedule
    // resumes from now; following the stream it offers all it has.
    const auto rest = transfer_.length - transfer_.moved;
    const auto want = onClock ? 1u : static_cast<std::uint32_t>(std::min<std::size_t>(feed_.queued().size(), rest));
    const auto took = offerPending(want);
    if (onClock ? took == 0 : took < want) return false;
    transfer_.stalled = false;
    if (onClock) transfer_.firstSampleAt = now + period_;
    return true;
}

std::uint32_t SoundCard::offerPending(std::uint32_t most) {
    const auto offered = feed_.queued().first(std::min<std::size_t>(most, feed_.queued().size()));
    const auto took = static_cast<std::uint32_t>(dma_.deviceToMemoryRun(offered));
    feed_.consume(took);
    transfer_.moved += took;
    bytesMoved_ += took;
    return took;
}

void SoundCard::finishTransferIfDue(Nanos now) {
    if (transfer_.moved < transfer_.length || transfer_.stalled) return;
    if (now < transferEndsAt()) return;
    finishTransfer();
}

void SoundCard::finishTransfer() {
    transfer_.active = false;
    feed_.endBlock(clock_.now());
    requestInterrupt();
}

}  // namespace machine
