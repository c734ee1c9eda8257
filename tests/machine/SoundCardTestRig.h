#pragma once
// A sound card on a bus with stand-ins for everything around it, driven through its ports.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "machine/AudioSource.h"
#include "machine/Clock.h"
#include "machine/DmaChannel.h"
#include "machine/IoBus.h"
#include "machine/IrqLine.h"
#include "machine/SoundCard.h"
#include "machine/VirtualClock.h"

namespace machine::soundcard_test {

class CountingIrqLine : public IrqLine {
public:
    void raise() override { ++raised; }
    int raised = 0;
};

// Memory behind the channel: takes bytes until masked or until its count runs out.
class RecordingDmaChannel : public DmaChannel {
public:
    bool deviceToMemory(std::uint8_t byte) override {
        if (masked || bytes.size() >= capacity) return false;
        bytes.push_back(byte);
        return true;
    }
    std::vector<std::uint8_t> bytes;
    bool masked = false;
    std::size_t capacity = std::numeric_limits<std::size_t>::max();
};

// Plays a fixed list of samples. Host-paced, it gives only the first `arrived` of them.
class ListSource : public AudioSource {
public:
    explicit ListSource(std::vector<float> list, bool hostPaced = false) : samples(std::move(list)), host(hostPaced) {}
    std::size_t read(float* out, std::size_t n, unsigned rate) override {
        lastRate = rate;
        const std::size_t limit = host ? std::min(arrived, samples.size()) : samples.size();
        std::size_t given = 0;
        while (given < n && next < limit) out[given++] = samples[next++];
        return given;
    }
    bool ended() const override { return next >= samples.size(); }
    bool hostPaced() const override { return host; }

    std::vector<float> samples;
    bool host;
    std::size_t next = 0;
    std::size_t arrived = 0;
    unsigned lastRate = 0;
};

// A source whose i-th sample converts to the byte (i mod 250) + 3, so order is visible.
inline std::vector<float> rampSamples(std::size_t n) {
    std::vector<float> list(n);
    for (std::size_t i = 0; i < n; ++i) list[i] = (static_cast<float>(i % 250 + 3) - 128.0f) / 128.0f;
    return list;
}
inline std::vector<std::uint8_t> rampBytes(std::size_t first, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((first + i) % 250 + 3);
    return bytes;
}

struct CardRig {
    explicit CardRig(const SoundCardConfig& config = {})
        : bus(clock), card(bus, clock, config, irq, dma), base(config.basePort) {}

    std::uint8_t in(std::uint16_t offset) { return bus.inb(static_cast<std::uint16_t>(base + offset)); }
    void out(std::uint16_t offset, std::uint8_t value) { bus.outb(static_cast<std::uint16_t>(base + offset), value); }

    // The program's DSP write: waits (bounded) while the write port reads busy.
    void dspWrite(std::uint8_t value) {
        for (int i = 0; i < 65534 && (in(0x0C) & 0x80) != 0; ++i) {}
        out(0x0C, value);
    }
    // Reads one answer; false when none comes within a generous number of status reads.
    bool dspRead(std::uint8_t& value) {
        for (int i = 0; i < 1000; ++i) {
            if ((in(0x0E) & 0x80) != 0) {
                value = in(0x0A);
                return true;
            }
        }
        return false;
    }
    // The program's reset: 1, twenty reads as a delay, 0, then up to 32 answers looking for AAh.
    bool resetDsp() {
        out(0x06, 1);
        for (int i = 0; i < 20; ++i) in(0x06);
        out(0x06, 0);
        for (int i = 0; i < 32; ++i) {
            std::uint8_t value = 0;
            if (!dspRead(value)) return false;
            if (value == 0xAA) return true;
        }
        return false;
    }
    void setTimeConstant(std::uint8_t tc) {
        dspWrite(0x40);
        dspWrite(tc);
    }
    // Starts an 8-bit single-cycle input of n bytes and returns when it started.
    Nanos startInput(std::uint32_t n) {
        dspWrite(0x24);
        dspWrite(static_cast<std::uint8_t>((n - 1) & 0xFF));
        dspWrite(static_cast<std::uint8_t>((n - 1) >> 8));
        return clock.now();
    }
    // A poll point at time t: the clock jumps there and the card catches up.
    void runUntil(Nanos t) {
        clock.waitUntil(t);
        card.advanceTo(clock.now());
    }
    // Poll points at the card's own events until it has nothing more scheduled.
    void runToEnd() {
        for (int guard = 0; guard < 1000 && card.nextEventAt() != kNever; ++guard) runUntil(card.nextEventAt());
    }

    VirtualClock clock;
    IoBus bus;
    CountingIrqLine irq;
    RecordingDmaChannel dma;
    SoundCard card;
    std::uint16_t base;
};

}  // namespace machine::soundcard_test
