#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host {

// What the card listens to, as named by --input=.
struct InputSpec {
    enum class Kind { Capture, Silence, Tone, Demo, File };

    Kind kind = Kind::Capture;
    std::string device;      // Capture: the device's name, empty for the system default
    double frequency = 0.0;  // Tone: Hz
    double amplitude = 0.5;  // Tone: peak, 0..1
    std::string path;        // File
    // File: decoded and converted on the machine's own thread rather than ahead on two of their
    // own (the same samples either way). Headless on the virtual clock the machine never waits
    // for sound, so the threads only add work: the machine's thread waiting for the converter's
    // next chunk, and the hand-overs between them (see docs/host-threads.md for the figures).
    bool decodeOnCallersThread = false;

    bool operator==(const InputSpec&) const = default;
};

// Reads `default`, `device:NAME`, `silence`, `demo`, `tone:FREQ[:AMPLITUDE]` or else a file
// path. Returns nothing, with the reason in *error, for a value that cannot be meant.
std::optional<InputSpec> parseInputSpec(std::string_view text, std::string* error);

}  // namespace host
