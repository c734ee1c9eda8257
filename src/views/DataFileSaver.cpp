#include "views/DataFileSaver.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "views/DataFilePath.h"

namespace views {

namespace {

// The machine's own idea of where the program lies (C:\ when the host could not tell it) is no
// folder of the host's, and naming it would send the user looking for a drive that is not there.
bool isHostFolder(const std::string& folder) {
    std::error_code error;
    return std::filesystem::status(folder, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

DataFileSaver::DataFileSaver(SaveDialogue dialogue, std::string folder, std::ostream& errors,
                             std::string unwritableProgramDir, std::string installedProgramDir)
    : dialogue_(std::move(dialogue)),
      folder_(std::move(folder)),
      errors_(errors),
      unwritableProgramDir_(std::move(unwritableProgramDir)),
      installedProgramDir_(std::move(installedProgramDir)) {}

std::optional<DataFileSaver::Saved> DataFileSaver::save(std::string_view extension,
                                                        const std::function<std::string()>& makeText) {
    std::string name;
    if (!dialogue_.askFileName(name, extension)) {
        return std::nullopt;
    }
    Saved saved{dataFilePath(folder_, name, extension), {}};
    saved.outcome = writeFileSafely(saved.path, makeText());
    if (!saved.outcome.written) {
        errors_ << "koravel: cannot write " << saved.path << ": " << saved.outcome.reason << std::endl;
        dialogue_.showWriteError();
    } else if (!unwritableProgramDir_.empty() || !installedProgramDir_.empty()) {
        std::error_code error;
        const std::string here = std::filesystem::current_path(error).string();
        errors_ << "koravel: saved " << saved.path << " in the current folder" << (here.empty() ? "" : ", " + here);
        if (unwritableProgramDir_.empty())
            errors_ << ", as the program is installed in " << installedProgramDir_ << std::endl;
        else if (isHostFolder(unwritableProgramDir_))
            errors_ << ", as the program's folder " << unwritableProgramDir_ << " cannot be written to" << std::endl;
        else
            errors_ << ", as the program's folder could not be found" << std::endl;
        dialogue_.showSavedHere();
    }
    return saved;
}

}  // namespace views
