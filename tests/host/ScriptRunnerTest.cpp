#include "host/script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "machine/KeyCodes.h"
#include "machine/Machine.h"

namespace host {
namespace {

using machine::kMillisecond;
using machine::kSecond;
using machine::Nanos;

struct Arrival {
    std::string what;
    Nanos at;
    bool operator==(const Arrival&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Arrival& a) { return out << a.what << "@" << a.at; }

TEST(ScriptRunner, EveryInputReachesTheProgramAtItsMachineTime) {
    const ScriptParse script = parseScript(
        "at 1.5 click 305 335\n"
        "at 2 key Enter\n"
        "at 2.1 type ab\n"
        "at 3 press 10 20\n"
        "at 3.2 move 30 40\n"
        "at 3.4 release 30 40\n"
        "at 4 snapshot shot.png\n"
        "at 9 quit\n",
        "test");
    ASSERT_TRUE(script.ok()) << script.error;

    std::ostringstream console;
    machine::MachineConfig config;
    config.dos.console = &console;
    machine::Machine m(config);
    std::vector<Arrival> arrivals;
    bool quit = false;
    ScriptRunner::schedule(m, script.events,
                           {[&] {
                                arrivals.push_back({"quit", m.clock().now()});
                                quit = true;
                            },
                            [&](const std::string& path) {
                                arrivals.push_back({"snapshot " + path, m.clock().now()});
                            }});

    m.run([&] {
        m.mouse().reset();
        m.mouse().setEventHandler(
            0x1F, [&](std::uint16_t events, std::uint16_t buttons, std::int16_t x, std::int16_t y) {
                arrivals.push_back({"mouse " + std::to_string(events) + " " + std::to_string(buttons) + " " +
                                        std::to_string(x) + "," + std::to_string(y),
                                    m.clock().now()});
            });
        while (!quit) {
            if (const auto key = m.bios().readKey()) {
                arrivals.push_back({"key " + std::to_string(*key), m.clock().now()});
            }
        }
    });

    const std::vector<Arrival> expected = {
        {"mouse 1 0 305,335", 1500 * kMillisecond},
        {"mouse 2 1 305,335", 1500 * kMillisecond},
        {"mouse 4 0 305,335", 1500 * kMillisecond + ScriptRunner::kClickHold},
        {"key " + std::to_string(machine::keys::kEnter), 2 * kSecond},
        {"key " + std::to_string(machine::keyCodeForChar('a')), 2100 * kMillisecond},
        {"key " + std::to_string(machine::keyCodeForChar('b')), 2100 * kMillisecond + ScriptRunner::kTypingInterval},
        {"mouse 1 0 10,20", 3 * kSecond},
        {"mouse 2 1 10,20", 3 * kSecond},
        {"mouse 1 1 30,40", 3200 * kMillisecond},
        {"mouse 4 0 30,40", 3400 * kMillisecond},
        {"snapshot shot.png", 4 * kSecond},
        {"quit", 9 * kSecond},
    };
    EXPECT_EQ(arrivals, expected);
}

TEST(ScriptRunner, WithoutAMouseDriverMouseInputGoesNowhere) {
    const ScriptParse script = parseScript("at 0.5 click 1 2\nat 1 key Esc\n", "test");
    ASSERT_TRUE(script.ok()) << script.error;
    std::ostringstream console;
    machine::MachineConfig config;
    config.dos.console = &console;
    config.mouseInstalled = false;
    machine::Machine m(config);
    ScriptRunner::schedule(m, script.events, {});
    Nanos escAt = 0;
    m.run([&] {
        EXPECT_FALSE(m.mouse().reset());
        for (;;) {
            const auto key = m.bios().readKey();
            if (key && *key == machine::keys::kEsc) break;
        }
        escAt = m.clock().now();
    });
    EXPECT_EQ(escAt, kSecond);
    EXPECT_FALSE(m.mouse().hasPending());
}

}  // namespace
}  // namespace host
