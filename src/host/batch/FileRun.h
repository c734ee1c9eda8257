#pragma once
#include <atomic>
#include <string>

#include "host/base/Options.h"
#include "host/batch/HeldRows.h"

namespace host {

// Where one file's run writes its outputs (empty: not written), and what it tells its caller
// while it runs.
struct FileRunTargets {
    std::string logPath;
    std::string notesPath;
    // Where the log's lines are kept instead, with logPath the file they go on in once they are
    // many (HeldRows); may be null.
    HeldRows* heldLog = nullptr;
    std::atomic<std::size_t>* allHeld = nullptr;  // with heldLog, what every file holds (HeldFrameLog)
    // Seconds of the file heard so far, updated about ten times a second of the file; may be null.
    std::atomic<double>* heard = nullptr;
};

// Tunes one audio file headless on a machine of its own, built for it and gone after it, as
// `koravel --headless FILE --log=... --notes=...` with the same options would: every frame,
// the calibration's included, is that run's, so the rows are the same bytes whichever thread
// runs it and whatever runs beside it. It is embedded: the caller watches the signals (a run
// still ends at one, with its outputs whole) and says the settings once; the program's console
// lines are dropped; --record and --snapshot are not made. Gives the run's exit code: 0, 1
// when the file cannot be opened or decoded or an output failed (said on standard error), 2 for
// an output that cannot be created, 128 + the signal that ended it.
//
// Safe to call from several threads at once, each with its own targets.
int runFile(const HostOptions& options, const std::string& path, const FileRunTargets& targets);

// Where "-" is read from: standard input itself when it is a regular file; otherwise (a pipe,
// which libsndfile cannot decode FLAC from) its bytes copied into `folder`. Empty, with the
// reason, when that fails; empty without one when a signal came first (SignalWatch).
std::string standardInputFile(const std::string& folder, std::string& error);

}  // namespace host
