#pragma once
#include <string>
#include <vector>

#include "host/base/Options.h"
#include "host/outputs/SharedPaths.h"

namespace host {

// The files a run's options name: its outputs, and the files it reads (the input, the script,
// the settings file found at settingsPath, the data file it shows).
std::vector<NamedFile> namedFiles(const HostOptions& options, const std::string& settingsPath);

}  // namespace host
