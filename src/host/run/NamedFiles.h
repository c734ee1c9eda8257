#pragma once
#include <string>
#include <vector>

#include "host/base/Options.h"
#include "host/outputs/SharedPaths.h"
#include "host/script/Script.h"

namespace host {

// The files a run's options name: its outputs, and the files it reads (the input, the script,
// the settings file found at settingsPath, the data file it shows); and the pictures the
// script's snapshots write, each name once (a script may take a picture into one file again).
std::vector<NamedFile> namedFiles(const HostOptions& options, const std::string& settingsPath,
                                  const ScriptParse& script = {});

}  // namespace host
