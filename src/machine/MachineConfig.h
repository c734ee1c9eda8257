#pragma once
#include <cstdint>

#include "machine/Dos.h"
#include "machine/SoundCardConfig.h"

namespace machine {

enum class ClockKind {
    Virtual,  // time moves only with the program's work and its waits: tests, files, headless
    Live,     // the wall clock: the interactive tuner
};

// How one machine is fitted out.
struct MachineConfig {
    ClockKind clock = ClockKind::Virtual;
    // One card at 220h, IRQ 5, DMA 1, DSP 4.13; present = false takes it out.
    SoundCardConfig soundCard{};
    bool mouseInstalled = true;
    // The BIOS tick counter at power-on on a virtual clock. A live clock starts it at the ticks
    // since the host's local midnight instead.
    std::uint32_t initialTicks = 0;
    DosConfig dos{};
};

}  // namespace machine
