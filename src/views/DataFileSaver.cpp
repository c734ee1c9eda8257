#include "views/DataFileSaver.h"

#include <ostream>

#include "views/DataFilePath.h"

namespace views {

DataFileSaver::DataFileSaver(SaveDialogue dialogue, std::string folder, std::ostream& errors)
    : dialogue_(std::move(dialogue)), folder_(std::move(folder)), errors_(errors)
{
}

std::optional<DataFileSaver::Saved> DataFileSaver::save(std::string_view extension,
                                                        const std::function<std::string()>& makeText)
{
    std::string name;
    if (!dialogue_.askFileName(name, extension)) {
        return std::nullopt;
    }
    Saved saved{dataFilePath(folder_, name, extension), {}};
    saved.outcome = writeFileSafely(saved.path, makeText());
    if (!saved.outcome.written) {
        errors_ << "koravel: cannot write " << saved.path << ": " << saved.outcome.reason << std::endl;
        dialogue_.showWriteError();
    }
    return saved;
}

} // namespace views
