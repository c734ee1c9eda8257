#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace views {

// Where the save button's data files go. With DATADIR set, there; else the program's own folder
// when it can be written to; else (an installed program, in /usr/bin) the current folder, "./".
struct SaveFolder {
    std::string folder;
    // The program's folder when it could not be written to and the current folder took its
    // place; empty otherwise. A save there says where its file went.
    std::string unwritableProgramDir;
};

// True when files can be made in the folder ("" is the current folder).
[[nodiscard]] bool folderWritable(const std::string& folder);

[[nodiscard]] SaveFolder chooseSaveFolder(std::string_view programDir, std::string_view dataDir,
                                          const std::function<bool(const std::string&)>& writable = folderWritable);

}  // namespace views
