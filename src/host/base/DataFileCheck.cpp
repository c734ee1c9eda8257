#include "host/base/DataFileCheck.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "analysis/NoteTable.h"
#include "views/OscFile.h"
#include "views/PtcFile.h"
#include "views/SpcFile.h"
#include "views/ViewData.h"

namespace host {

DataFileKind dataFileKindOf(const std::string& argument) {
    if (argument.find(".osc") != std::string::npos) return DataFileKind::Osc;
    if (argument.find(".spc") != std::string::npos) return DataFileKind::Spc;
    if (argument.find(".ptc") != std::string::npos) return DataFileKind::Ptc;
    return DataFileKind::None;
}

std::string whyDataFileCannotBeShown(const std::string& argument) {
    const DataFileKind kind = dataFileKindOf(argument);
    if (kind == DataFileKind::None) return {};
    struct stat status {};
    if (::stat(argument.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (status.st_size == 0) return "the file is empty";
    std::ifstream file(argument, std::ios::binary);
    if (!file) return std::strerror(errno);
    std::size_t rows = 0;
    if (kind == DataFileKind::Osc) {
        views::ScopeSamples samples;
        rows = views::readOsc(file, samples);
    } else if (kind == DataFileKind::Spc) {
        std::vector<std::int32_t> power(512);
        rows = views::readSpc(file, power);
    } else {
        analysis::NoteTable table{};
        analysis::BuildNoteTable(table, analysis::NoteTableSettings{});
        views::LoadedNotes notes;
        rows = views::readPtc(file, table, notes);
    }
    if (rows == 0) return "it holds no row the view can show";
    return {};
}

}  // namespace host
