#include "host/DataFileCheck.h"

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

std::string whyDataFileCannotBeShown(const std::string& argument) {
    const bool osc = argument.find(".osc") != std::string::npos;
    const bool spc = !osc && argument.find(".spc") != std::string::npos;
    const bool ptc = !osc && !spc && argument.find(".ptc") != std::string::npos;
    if (!osc && !spc && !ptc) return {};
    struct stat status {};
    if (::stat(argument.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (status.st_size == 0) return "the file is empty";
    std::ifstream file(argument, std::ios::binary);
    if (!file) return std::strerror(errno);
    std::size_t rows = 0;
    if (osc) {
        views::ScopeSamples samples;
        rows = views::readOsc(file, samples);
    } else if (spc) {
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
