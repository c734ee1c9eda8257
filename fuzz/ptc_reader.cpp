// Feeds arbitrary bytes to the .ptc reader as the contents of a pitch file: reading must end,
// stay inside the 1024 note indices and give only indices of the note table (or 0).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "analysis/NoteTable.h"
#include "views/PtcFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const analysis::NoteTable table = [] {
        analysis::NoteTable notes;
        analysis::BuildNoteTable(notes, analysis::NoteTableSettings{});
        return notes;
    }();
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    views::LoadedNotes notes;
    const std::size_t read = views::readPtc(input, table, notes);
    if (read != notes.count || notes.count > views::LoadedNotes::kCapacity) {
        std::abort();
    }
    for (std::size_t i = 0; i < notes.count; ++i) {
        if (notes.notes[i] < 0 || notes.notes[i] > analysis::kNoteCount) {
            std::abort();
        }
    }
    return 0;
}
