#pragma once
#include <string>
#include <vector>

namespace host {

// A file a run names on its command line: an output it writes, or a file it reads (the input,
// the script, the settings file, the data file shown).
struct NamedFile {
    std::string name;  // as the user would know it: "--log=out", "the settings file KORAVEL.INI"
    std::string path;  // "-" for standard output
    bool written = false;
};

// Why two of the files are one: two outputs that would write one file (each would replace the
// other's), or an output that would replace a file the run reads; nothing when each is its own.
// A file is the same when its device and inode are, and a file not there yet when its resolved
// path is; standard output is the file it is open on. Devices (/dev/null) and standard output
// named twice may be shared.
std::string sharedFile(const std::vector<NamedFile>& files);

}  // namespace host
