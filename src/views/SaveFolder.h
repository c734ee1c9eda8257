#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace views {

// Where the save button's data files go. With DATADIR set, there; else the program's own folder
// when it can be written to and is not an installed program's (the build tree, a folder of its
// own); else the current folder, "./": an installed program's saves stay out of the system's
// folders (root can write to /usr/bin) and are not left behind when the package goes.
struct SaveFolder {
    std::string folder;
    // The program's folder when it could not be written to and the current folder took its
    // place; empty otherwise. A save there says where its file went.
    std::string unwritableProgramDir;
    // The program's folder when it could be written to but is where the program is installed,
    // and the current folder took its place; empty otherwise. A save there says so too.
    std::string installedProgramDir;
};

// True when files can be made in the folder ("" is the current folder).
[[nodiscard]] bool folderWritable(const std::string& folder);

// installed: the program runs from where it was installed, not from its build tree.
[[nodiscard]] SaveFolder chooseSaveFolder(std::string_view programDir, std::string_view dataDir,
                                          const std::function<bool(const std::string&)>& writable = folderWritable,
                                          bool installed = false);

}  // namespace views
