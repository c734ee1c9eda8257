#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>

#include "views/PitchRecord.h"
#include "views/ViewData.h"

namespace analysis {
class NoteTable;
}

namespace views {

// The BIOS timer ticks per second the file's time column assumes.
inline constexpr double kTickRate = 18.204;

// The whole file: the two comment lines and one row per record. Times count from the first
// record, the tick difference taken modulo 65536 so that a wrap of the tick word in between
// does not matter; note and deviation come afresh from each frequency through the table, and
// only notes 12..83 are named (the pitch cell has room for one octave digit).
[[nodiscard]] std::string ptcText(std::span<const PitchRecord> records, const analysis::NoteTable& table);

// Appends the note index of each row's frequency to notes and gives the number of rows read;
// rows beyond the 1024th are ignored. A row is a line whose text before its first tab is a
// number; its frequency is the field that starts two characters after that tab, 0 when it is
// not a number (so a dashed row gives note 0).
std::size_t readPtc(std::istream& input, const analysis::NoteTable& table, LoadedNotes& notes);

// Reads the named file into notes, counted afresh; false, and notes unchanged, when the file
// cannot be opened.
bool loadPtc(const std::string& path, const analysis::NoteTable& table, LoadedNotes& notes);

}  // namespace views
