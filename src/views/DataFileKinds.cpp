#include "views/DataFileKinds.h"

#include <cstdint>
#include <vector>

#include "analysis/NoteTable.h"
#include "views/OscFile.h"
#include "views/PtcFile.h"
#include "views/SpcFile.h"
#include "views/ViewData.h"

namespace views {

std::size_t countPtcRows(std::istream& file) {
    analysis::NoteTable table{};
    analysis::BuildNoteTable(table, analysis::NoteTableSettings{});
    LoadedNotes notes;
    return readPtc(file, table, notes);
}

std::size_t countSpcRows(std::istream& file) {
    std::vector<std::int32_t> power(kSpcBins);
    return readSpc(file, power);
}

std::size_t countOscRows(std::istream& file) {
    ScopeSamples samples;
    return readOsc(file, samples);
}

std::string dataFileExtensionList() {
    std::string list;
    for (std::size_t i = 0; i < std::size(kDataFileKinds); ++i) {
        if (i > 0) list += i + 1 == std::size(kDataFileKinds) ? " or " : ", ";
        list += kDataFileKinds[i]->extension;
    }
    return list;
}

}  // namespace views
