#pragma once
#include "host/base/Options.h"

namespace host {

// `koravel --headless FILE...`: the inputs of options.batchInputs (files, folders, "-") tuned
// each on a machine of its own (runFile), options.jobs of them at once, and their logs and
// notes put out in the order of the inputs as one table with a leading `file` column, the same
// bytes whatever the number of jobs. A lone "-" is one input: its outputs are a single run's.
// A file that cannot be opened or decoded is said in one line and left out, and the exit code is
// then 1; a signal lets the files under way end as a single run would and starts no more (exit
// code 128 + the signal); every output is whole either way. On a terminal, standard error shows
// a progress line. --record, --snapshot and a script that takes pictures are refused with
// several inputs (exit code 2).
int runBatch(const HostOptions& options);

}  // namespace host
