#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "views/SafeFileWrite.h"

namespace views {

// The user's side of a save: asking for a data file's base name (false when the user cancels)
// and telling that the write failed. The main window's file-name prompt gives both; the saver
// needs no more of it, so the views do not depend on the program's windows.
struct SaveDialogue {
    std::function<bool(std::string& name, std::string_view extension)> askFileName;
    std::function<void()> showWriteError;
    // A save went to the current folder, as the program's own could not be written to.
    std::function<void()> showSavedHere;
};

// The common steps of every view's Save: ask for the base name, build the path in the data
// folder, write the file safely. A failed write is shown as "Write error" in the prompt's box
// and told in one line on the error stream (path and reason); the program goes on.
class DataFileSaver {
public:
    // folder: the data folder (the program's own, or the one the settings name), with or
    // without its closing separator. unwritableProgramDir: set when folder is the current one
    // because the program's own could not be written to; each save there then says in the
    // prompt's box ("Saved to ./") and on the error stream where its file went.
    // installedProgramDir: the same, when the program's own folder is where it is installed.
    DataFileSaver(SaveDialogue dialogue, std::string folder, std::ostream& errors,
                  std::string unwritableProgramDir = {}, std::string installedProgramDir = {});

    // Nothing when the user cancelled the prompt (nothing is written then); else the path and
    // the outcome of the write. The text is made only once the name is confirmed.
    struct Saved {
        std::string path;
        WriteOutcome outcome;
    };
    std::optional<Saved> save(std::string_view extension, const std::function<std::string()>& makeText);

    [[nodiscard]] const std::string& folder() const { return folder_; }

private:
    SaveDialogue dialogue_;
    std::string folder_;
    std::ostream& errors_;
    std::string unwritableProgramDir_;
    std::string installedProgramDir_;
};

}  // namespace views
