#pragma once
#include <array>
#include <cstdint>

#include "machine/InterruptHandler.h"

namespace machine {

// The 256 entries of the real-mode interrupt vector table, read and written as DOS's get and set
// vector functions (35h, 25h) do. Every entry starts as the BIOS's bare IRET unless the BIOS
// installs a service of its own there.
class InterruptVectors {
public:
    const InterruptHandler& get(std::uint8_t vector) const { return table_[vector]; }
    void set(std::uint8_t vector, InterruptHandler handler) { table_[vector] = std::move(handler); }
    // Runs the handler the vector holds now (an INT instruction).
    void call(std::uint8_t vector) const {
        const InterruptHandler handler = table_[vector];  // it may replace itself while it runs
        handler();
    }

private:
    std::array<InterruptHandler, 256> table_{};
};

}  // namespace machine
