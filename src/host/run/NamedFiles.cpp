#include "host/run/NamedFiles.h"

#include "host/base/DataFileCheck.h"

namespace host {

std::vector<NamedFile> namedFiles(const HostOptions& options, const std::string& settingsPath) {
    std::vector<NamedFile> files{
        {"--log=" + options.logPath, options.logPath, true},
        {"--notes=" + options.notesPath, options.notesPath, true},
        {"--record=" + options.recordPath, options.recordPath, true},
        {"--snapshot=" + options.snapshotPath, options.snapshotPath, true},
        {"--script=" + options.scriptPath, options.scriptPath, false},
        {"the settings file " + settingsPath, settingsPath, false},
    };
    if (options.input.kind == InputSpec::Kind::File)
        files.push_back({"the input " + options.input.path, options.input.path, false});
    if (views::dataFileKindOf(options.firstArgument()) != nullptr)
        files.push_back({"the data file " + options.firstArgument(), options.firstArgument(), false});
    return files;
}

}  // namespace host
