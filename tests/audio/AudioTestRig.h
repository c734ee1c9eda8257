#pragma once
// Machines with a sound card of a given kind, the program's audio objects on them, and sources
// whose bytes show what the card captured.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/RateCalibration.h"
#include "audio/SoundBlaster.h"
#include "audio/SystemTimer.h"
#include "machine/Machine.h"
#include "machine/SoundCard.h"
#include "machine/Tap.h"
#include "support/TestSources.h"

namespace audio::test {

struct CardKind {
    std::uint16_t base = 0x220;
    std::uint8_t irq = 5;
    std::uint8_t dma = 1;
    std::uint16_t version = 0x040D;
    bool present = true;
};

struct Surroundings {
    std::optional<std::string> blaster;  // unset: no BLASTER variable
    std::uint16_t heapStart = 0x1234;
    std::uint16_t heapEnd = 0xA000;
    machine::ClockKind clock = machine::ClockKind::Virtual;
};

inline machine::MachineConfig configFor(const CardKind& kind, const Surroundings& around, std::ostringstream& console) {
    machine::MachineConfig config;
    config.clock = around.clock;
    config.soundCard.present = kind.present;
    config.soundCard.basePort = kind.base;
    config.soundCard.irq = kind.irq;
    config.soundCard.dmaChannel = kind.dma;
    config.soundCard.dspVersion = kind.version;
    config.dos.environment.emplace();
    if (around.blaster) (*config.dos.environment)["BLASTER"] = *around.blaster;
    config.dos.heapStart = around.heapStart;
    config.dos.heapEnd = around.heapEnd;
    config.dos.console = &console;
    return config;
}

using test_support::ConstantSource;
using test_support::CountingSource;

// A machine with the card of `kind` and the program's audio objects on it.
struct AudioRig {
    explicit AudioRig(const CardKind& kind = {}, const Surroundings& around = {})
        : m(configFor(kind, around, console)) {}

    // Runs `program` as the machine's program, then the exit chain; gives the exit code.
    int run(const std::function<void()>& program) { return m.run(program); }
    machine::SoundCard& card() { return *m.soundCard(); }
    machine::Nanos now() { return m.clock().now(); }

    std::ostringstream console;
    machine::Machine m;
    SystemTimer timer{m};
    SoundBlaster sb{m};
    RateCalibration calibration{m, sb, timer};
};

struct PortAccess {
    bool write;
    std::uint16_t port;
    std::uint8_t value;
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
    friend std::ostream& operator<<(std::ostream& os, const PortAccess& a) {
        return os << (a.write ? "out " : "in ") << std::hex << a.port << "h, " << int{a.value} << "h" << std::dec;
    }
};
inline PortAccess out(std::uint16_t port, std::uint8_t value) { return {true, port, value}; }
inline PortAccess in(std::uint16_t port, std::uint8_t value) { return {false, port, value}; }

// A machine with the card of `kind` whose bus has a tap on it: every access the program makes to
// the card's candidate ports (200h-2FFh) and the DMA ports (00h-0Fh, 80h-8Fh, C0h-DFh, FFh) is
// logged, and a test may answer a read in the device's place.
struct SpiedRig : AudioRig, private machine::Tap {
    explicit SpiedRig(const CardKind& kind = {}, const Surroundings& around = {}) : AudioRig(kind, around) {
        m.setTap(this);
    }
    ~SpiedRig() override { m.setTap(nullptr); }
    SpiedRig(const SpiedRig&) = delete;
    SpiedRig& operator=(const SpiedRig&) = delete;

    // The logged accesses to the given ports, in order.
    std::vector<PortAccess> accessesTo(const std::set<std::uint16_t>& ports, bool writesOnly) const {
        std::vector<PortAccess> picked;
        for (const PortAccess& a : log)
            if (ports.contains(a.port) && (a.write || !writesOnly)) picked.push_back(a);
        return picked;
    }
    std::vector<PortAccess> writesTo(const std::set<std::uint16_t>& ports) const { return accessesTo(ports, true); }

    std::vector<PortAccess> log;
    // When set and it gives a value, a read of that port answers the value instead of the device.
    std::function<std::optional<std::uint8_t>(std::uint16_t)> readOverride;

private:
    static bool watched(std::uint16_t port) {
        return port <= 0x000F || (port >= 0x0080 && port <= 0x008F) || (port >= 0x00C0 && port <= 0x00DF) ||
               port == 0x00FF || (port >= 0x0200 && port <= 0x02FF);
    }
    std::uint8_t portRead(std::uint16_t port, std::uint8_t value) override {
        if (!watched(port)) return value;
        if (readOverride) {
            if (const auto forced = readOverride(port)) value = *forced;
        }
        log.push_back(in(port, value));
        return value;
    }
    void portWritten(std::uint16_t port, std::uint8_t value) override {
        if (watched(port)) log.push_back(out(port, value));
    }
};

}  // namespace audio::test
