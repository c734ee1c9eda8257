#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "host/base/Options.h"

namespace host {

// Where the tuner's settings come from, as a DOS user and a Linux user each expect: --settings
// names the file; else KORAVEL.INI in the current folder, its name matched without regard to
// case; else $XDG_CONFIG_HOME/koravel/KORAVEL.INI (~/.config/koravel/ when that is unset). The
// --set lines follow the file's, so they win. Only a regular file of at most kLargestFile bytes
// is read: anything else (a FIFO, a device, a link to /dev/zero) would never end.
struct FoundSettings {
    static constexpr std::size_t kLargestFile = 1 << 20;

    std::string path;           // the file read, empty for none
    std::string text;           // its text, then one line for each --set
    std::size_t fileLines = 0;  // how many of the text's lines are the file's
    std::string error;          // a --settings file that cannot be read: the run stops (exit 2)
    std::string notice;         // a file found but refused: the run goes on without it
};

using EnvironmentReader = std::function<const char*(const char*)>;

FoundSettings findSettings(const HostOptions& options, const EnvironmentReader& environment);

}  // namespace host
