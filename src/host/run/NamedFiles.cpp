/*
 * Collects the paths a run's options and script name, each with a label for messages and a flag
 * that is true for files the run writes. The fixed options come first, then the input and data
 * file if there are any, then the script's pictures.
 */
#include "host/run/NamedFiles.h"

#include <set>
#include <string>

#include "host/base/DataFileCheck.h"

namespace host {

std::vector<NamedFile> namedFiles(const HostOptions& options, const std::string& settingsPath,
                                  const ScriptParse& script) {
    // An option left unset still gets its entry, with an empty path.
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
    std::set<std::string> pictures;
    for (const ScriptEvent& event : script.events)
        if (event.action == ScriptEvent::Action::Snapshot && pictures.insert(event.text).second)
            files.push_back({"the script's snapshot " + event.text + " (line " + std::to_string(event.line) + ")",
                             event.text, true});
    return files;
}

}  // namespace host
