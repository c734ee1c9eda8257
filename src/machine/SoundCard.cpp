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
constexpr std::uint8_t kSilence = 128;
// Status bits other than bit 7 are not driven and read as 1.
constexpr std::uint8_t kUndrivenStatusBits = 0x7F;

// Pulling the source in chunks of this many samples keeps the per-byte cost to the conversion
// and the channel, while bounding the card's buffer.
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kConversionGroup = 16;
static_assert(kChunk % kConversionGroup == 0);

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
    chunk_.resize(kChunk);
    converted_.resize(kChunk);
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
    source_ = source;
    lateSamples_ = 0;
}

bool SoundCard::pacedByHost() const {
    // A live capture that has gone away paces nothing: the card falls back to its own clock, so a
    // program waiting for the end of a block is not left waiting forever.
    return source_ != nullptr && source_->hostPaced() && !source_->ended();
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
        // A live stream takes a while to get going: it starts at the new rate now, so that it
        // is flowing by the time a transfer starts.
        if (pacedByHost()) source_->start(rate_);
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

// ---- the stream's places ----------------------------------------------------------------

double SoundCard::StreamPlace::secondsSince(const StreamPlace& origin) const {
    if (stretch == origin.stretch && rate == origin.rate && rate != 0) {
        const auto difference = static_cast<double>(static_cast<std::int64_t>(samples - origin.samples));
        return difference / rate;
    }
    return seconds() - origin.seconds();
}

SoundCard::StreamPlace SoundCard::nextBytePlace() const {
    const std::size_t queued = pending_.size() - pendingFirst_;
    return StreamPlace{stretch_, stretchStart_, streamed_ - std::min<std::uint64_t>(queued, streamed_), stretchRate_};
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
    if (rate_ != stretchRate_) {
        // A new stretch of the stream at the new rate.
        if (stretchRate_ != 0) stretchStart_ += static_cast<double>(streamed_) / stretchRate_;
        ++stretch_;
        streamed_ = 0;
        stretchRate_ = rate_;
    }
    // Samples left over from a cancelled transfer were taken at the old rate and do not belong
    // to the next one; during a transfer the byte a stalled card holds is kept.
    if (!transfer_.active) {
        pending_.clear();
        pendingFirst_ = 0;
    }
}

void SoundCard::startInput(std::uint32_t length) {
    transfer_ = Transfer{};
    transfer_.active = true;
    transfer_.firstSampleAt = clock_.now();
    transfer_.length = length;
    lastPacedByHost_ = false;
    if (pacedByHost()) startHostStream(transfer_.firstSampleAt);
    transferPlace_ = nextBytePlace();
    tellSourceWhatIsNeeded();
}

void SoundCard::startHostStream(Nanos now) {
    const bool continuous =
        lastTransferEnd_ != kNever && lastTransferRate_ == rate_ && now - lastTransferEnd_ <= kContinuousGap;
    if (continuous) return;
    transfer_.onCardClock = true;
    keepStreamLead(static_cast<std::size_t>(kStreamLead / period_));
}

void SoundCard::keepStreamLead(std::size_t lead) {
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

void SoundCard::cancelTransfer() {
    transfer_ = Transfer{};
    tellSourceWhatIsNeeded();
}

void SoundCard::tellSourceWhatIsNeeded() {
    if (source_ == nullptr || !source_->hostPaced()) return;
    if (!transfer_.active) {
        source_->wakeWhenAvailable(AudioSource::kNothingNeeded);
        return;
    }
    const std::size_t queued = pending_.size() - pendingFirst_;
    const std::size_t rest = transfer_.length - transfer_.moved;
    source_->wakeWhenAvailable(rest > queued ? rest - queued : 1);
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
    if (pacedByHost() && !transfer_.onCardClock) return ready;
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
    if (pacedByHost()) {
        lastPacedByHost_ = true;
        if (transfer_.onCardClock) {
            moveClockPaced(now);
        } else {
            moveHostPaced();
        }
        if (transfer_.moved == transfer_.length && !transfer_.stalled) finishTransfer();
        tellSourceWhatIsNeeded();
        return;
    }
    if (lastPacedByHost_) {
        // The host's stream has ended or gone away; from here on the rest of the block follows
        // the clock.
        lastPacedByHost_ = false;
        if (!transfer_.onCardClock) transfer_.firstSampleAt = now;
    }
    // Samples owed for moments heard as silence never come from a stream that has gone: a
    // stream that comes back is new sound, none of it to be dropped.
    lateSamples_ = 0;
    transfer_.onCardClock = false;
    moveClockPaced(now);
    finishTransferIfDue(now);
}

void SoundCard::moveClockPaced(Nanos now) {
    if (transfer_.stalled) {
        // Retry the byte the card holds; once the channel takes it, the schedule resumes from now.
        if (offerPending(1) == 0) return;
        transfer_.stalled = false;
        transfer_.firstSampleAt = now + period_;
    }
    while (transfer_.moved < transfer_.length && transfer_.firstSampleAt <= now) {
        const auto dueByTime = (now - transfer_.firstSampleAt) / period_ + 1;
        const auto remaining = static_cast<Nanos>(transfer_.length - transfer_.moved);
        const auto due = static_cast<std::uint32_t>(std::min(dueByTime, remaining));
        const auto available = pending_.size() - pendingFirst_;
        if (available < due) {
            const auto missing = std::min<std::size_t>(due - available, kChunk);
            if (transfer_.onCardClock) {
                sampleArrived(missing);
            } else {
                sample(missing);
            }
        }
        const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(due, pending_.size() - pendingFirst_));
        const auto took = offerPending(want);
        transfer_.firstSampleAt += static_cast<Nanos>(took) * period_;
        if (took < want) {
            transfer_.stalled = true;
            return;
        }
    }
}

void SoundCard::moveHostPaced() {
    while (transfer_.moved < transfer_.length) {
        if (pendingFirst_ == pending_.size()) {
            const auto want = std::min<std::size_t>(transfer_.length - transfer_.moved, kChunk);
            if (takeArrived(want) == 0) return;  // nothing has arrived yet
        }
        const auto available = static_cast<std::uint32_t>(pending_.size() - pendingFirst_);
        const auto want = std::min(available, transfer_.length - transfer_.moved);
        transfer_.stalled = offerPending(want) < want;
        if (transfer_.stalled) return;
    }
}

std::uint32_t SoundCard::offerPending(std::uint32_t most) {
    const auto offered = std::min<std::size_t>(most, pending_.size() - pendingFirst_);
    const auto took = static_cast<std::uint32_t>(
        dma_.deviceToMemoryRun(std::span<const std::uint8_t>(pending_.data() + pendingFirst_, offered)));
    pendingFirst_ += took;
    transfer_.moved += took;
    bytesMoved_ += took;
    if (pendingFirst_ == pending_.size()) {
        pending_.clear();
        pendingFirst_ = 0;
    }
    return took;
}

std::size_t SoundCard::takeArrived(std::size_t n) {
    dropLateSamples();
    if (lateSamples_ > 0) return 0;
    const auto got = readSource(n);
    appendSamples(got);
    return got;
}

void SoundCard::sampleArrived(std::size_t n) {
    const auto got = takeArrived(n);
    // The ADC samples on its own clock whether the host has delivered those moments' sound yet
    // or not (a capture stream that has only just opened is always late): what it did not get
    // is silence, and the host's samples for those moments are dropped when they come, so the
    // stream stays in step with the clock and the count never falls behind the crystal.
    pending_.insert(pending_.end(), n - got, kSilence);
    countStreamed(n - got);
    lateSamples_ += n - got;
}

void SoundCard::dropLateSamples() {
    while (lateSamples_ > 0) {
        const auto want = std::min(lateSamples_, kChunk);
        const auto got = readSource(want);
        if (got == 0) return;
        // Their moments were taken already, as silence.
        streamed_ -= got;
        lateSamples_ -= got;
    }
}

void SoundCard::sample(std::size_t n) {
    std::size_t got = 0;
    if (source_ != nullptr) got = readSource(n);
    appendSamples(got);
    // A source that has ended (or none at all) is silence.
    pending_.insert(pending_.end(), n - got, kSilence);
    countStreamed(n - got);
}

std::size_t SoundCard::readSource(std::size_t n) {
    const std::size_t got = std::min(source_->read(chunk_.data(), n, rate_), n);
    countStreamed(got);
    return got;
}

void SoundCard::appendSamples(std::size_t n) {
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

void SoundCard::finishTransferIfDue(Nanos now) {
    if (transfer_.moved < transfer_.length || transfer_.stalled) return;
    if (now < transferEndsAt()) return;
    finishTransfer();
}

void SoundCard::finishTransfer() {
    transfer_.active = false;
    lastBlockPlace_ = transferPlace_;
    lastTransferEnd_ = clock_.now();
    lastTransferRate_ = rate_;
    requestInterrupt();
}

}  // namespace machine
