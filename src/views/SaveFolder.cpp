#include "views/SaveFolder.h"

#include <unistd.h>

#include "views/DataFilePath.h"

namespace views {

bool folderWritable(const std::string& folder) {
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

SaveFolder chooseSaveFolder(std::string_view programDir, std::string_view dataDir,
                            const std::function<bool(const std::string&)>& writable, bool installed) {
    SaveFolder chosen{dataFolder(programDir, dataDir), {}, {}};
    if (!dataDir.empty()) return chosen;
    if (!writable(chosen.folder)) {
        chosen.unwritableProgramDir = chosen.folder;
        chosen.folder = "./";
    } else if (installed) {
        chosen.installedProgramDir = chosen.folder;
        chosen.folder = "./";
    }
    return chosen;
}

}  // namespace views
