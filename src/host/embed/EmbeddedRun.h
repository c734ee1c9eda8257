#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/embed/EmbeddedRows.h"
#include "host/embed/RunnerThread.h"

namespace host {

// What one run inside another program analyses: an audio file, or mono samples at a rate.
struct EmbeddedInput {
    enum class Kind { File, Floats, Pcm16 };

    Kind kind = Kind::File;
    std::string path;
    // The caller's samples, which must stay for the whole run.
    std::span<const float> floats;  // -1..1
    std::span<const std::int16_t> pcm16;
    unsigned rate = 0;  // the samples' rate, Hz
    // The notes cost several times the frames' analysis: a caller that wants only the frames
    // does not pay for them.
    bool wantNotes = true;
};

struct EmbeddedResult {
    enum class Failure { None, NoSuchFile, CannotRead, BadValue, RunFailed };

    Failure failure = Failure::None;
    std::string error;  // the program's message, without its name
    // What the run says of the settings, one line each, as the command line says it on standard
    // error.
    std::vector<std::string> warnings;
    std::vector<EmbeddedFrame> frames;
    std::vector<EmbeddedNote> notes;
};

// Runs the tuner headless on a machine of its own, on the calling thread (or, called from the
// process's main thread, on `runner` when one is given: see RunnerThread), over the input, with the settings lines
// ("KEY=VALUE", read as --set lines are, and no settings file), and gives what --log and --notes would have written.
// Nothing is shared between runs: runs on several threads at once are independent, and the process's signals, standard
// output and standard error are left alone.
EmbeddedResult runEmbedded(const EmbeddedInput& input, const std::vector<std::string>& settingLines,
                           RunnerThread* runner = nullptr);

}  // namespace host
