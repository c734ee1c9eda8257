#pragma once
#include "host/run/Host.h"

namespace host {

// A run without a window, normally on the virtual clock: the screen exists only in the card's
// memory (and in snapshots), input comes from the script, and the run ends on the script's
// quit, after --seconds, or when a file input has been heard to its end.
class HeadlessHost : public Host {
public:
    // How often the end of a file input is looked for, in machine time.
    static constexpr machine::Nanos kEndOfInputCheck = 100 * machine::kMillisecond;

    explicit HeadlessHost(HostOptions options) : Host(std::move(options)) {}

protected:
    bool showMode(std::uint8_t, std::string&) override { return true; }
    void starting(machine::Machine& machine) override;

private:
    void watchForEndOfInput(machine::Machine& machine, machine::Nanos at);
};

}  // namespace host
