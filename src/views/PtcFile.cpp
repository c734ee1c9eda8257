#include "views/PtcFile.h"

#include <cstdlib>

#include "analysis/NoteTable.h"
#include "settings/LineReader.h"
#include "settings/NoteNames.h"
#include "views/DataFileInput.h"
#include "views/DataFileNumbers.h"

namespace views {

namespace {

// Notes with a one-digit octave in the pitch cell: B0 to A#6.
constexpr int kFirstNamedNote = 12;
constexpr int kLastNamedNote = 83;

void appendRow(std::string& text, const PitchRecord& entry, std::uint16_t firstTick, const analysis::NoteTable& table) {
    const auto ticks = static_cast<std::uint16_t>(entry.tick - firstTick);
    text += formatFixed(static_cast<double>(ticks) / kTickRate, 4, 2);
    const analysis::NoteDeviation found = analysis::NoteOf(table, entry.frequency);
    const int note = found.note;
    if (note < kFirstNamedNote || note > kLastNamedNote) {
        text += "\t\t-----\t\t--\t\t---";
    } else {
        text += "\t\t";
        text += formatFixed(entry.frequency, 4, 2);
        text += "\t\t";
        text += static_cast<char>('0' + (note - 1) / 12 + 1);
        text += settings::noteName((note - 1) % 12 + 1);
        text += "\t\t";
        text += found.cents >= 0 ? '+' : '-';
        text += formatInt(std::abs(static_cast<int>(found.cents)), 2);
    }
    text += kLineEnd;
}

}  // namespace

std::string ptcText(std::span<const PitchRecord> records, const analysis::NoteTable& table) {
    std::string text;
    text.reserve(64 + records.size() * 40);
    text += ";Time, s.\tFrequency, Hz\tPitch\tShift, cents";
    text += kLineEnd;
    text += ';';
    text.append(50, '-');
    text += kLineEnd;
    for (const PitchRecord& record : records) {
        appendRow(text, record, records.front().tick, table);
    }
    return text;
}

std::size_t readPtc(std::istream& input, const analysis::NoteTable& table, LoadedNotes& notes) {
    settings::LineReader lines(input);
    std::string line;
    std::size_t read = 0;
    while (notes.count < LoadedNotes::kCapacity && lines.next(line)) {
        const std::string_view row = line;
        const std::size_t tab = row.find('\t');
        if (tab == std::string_view::npos || !readNumberField(row.substr(0, tab))) {
            continue;
        }
        std::string_view field;
        if (tab + 2 <= row.size()) {
            field = row.substr(tab + 2);
            field = field.substr(0, field.find('\t'));
        }
        const double frequency = readNumberField(field).value_or(0.0);
        notes.notes[notes.count++] = analysis::NoteOf(table, frequency).note;
        ++read;
    }
    return read;
}

bool loadPtc(const std::string& path, const analysis::NoteTable& table, LoadedNotes& notes) {
    return readDataFile(path, [&table, &notes](std::istream& file) {
        notes.count = 0;
        readPtc(file, table, notes);
    });
}

}  // namespace views
