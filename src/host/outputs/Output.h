#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "app/ProgramHooks.h"

namespace host {

// One of the run's outputs (the log, the notes, the recording). It is made before the machine
// runs and says then whether it could start; it hears every block and every frame of the run,
// and is finished after it, or abandoned when the run never began.
class Output {
public:
    virtual ~Output() = default;

    // Why it cannot start (the file cannot be created), or nothing.
    [[nodiscard]] virtual std::string startFailure() const = 0;
    // Each false once a write failed: error() says why.
    virtual bool block(std::span<const std::int16_t> /*samples*/, double /*effectiveRate*/) { return true; }
    virtual bool frame(const app::FrameReport& /*report*/, double /*inputTime*/) { return true; }
    // Puts the last of it out and closes it; false when that failed.
    virtual bool finish() = 0;
    // Gives up before anything was meant to be kept: an older file of its name stays as it was.
    virtual void abandon() = 0;

    [[nodiscard]] virtual const std::string& error() const = 0;
    // The reader at the other end of a pipe went away: no fault to report, only the end.
    [[nodiscard]] virtual bool readerGone() const { return false; }
    // Whether its finish still writes what the run heard (the note sounding at the end), rather
    // than only completing its file.
    [[nodiscard]] virtual bool writesAtFinish() const { return false; }
};

}  // namespace host
