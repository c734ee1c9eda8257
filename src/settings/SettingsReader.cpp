#include "settings/SettingsReader.h"

#include <algorithm>
#include <fstream>
#include <ios>
#include <string>

#include "settings/CanonicalForm.h"
#include "settings/LineReader.h"
#include "settings/ValueStore.h"

namespace settings {

bool SettingsReader::isCommentCharacter(char c) noexcept {
    constexpr std::string_view kCommentCharacters = "!#%/;>[";
    return kCommentCharacters.find(c) != std::string_view::npos;
}

void SettingsReader::readSettings(const std::filesystem::path& fileName, std::span<const SettingsEntry> table,
                                  std::size_t entries) const {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        return;
    }
    readSettings(file, table, entries);
}

void SettingsReader::readSettings(std::istream& input, std::span<const SettingsEntry> table,
                                  std::size_t entries) const {
    const auto searched = table.first(std::min(entries, table.size()));
    LineReader lines(input);
    std::string line;
    // A file that opens but cannot be read (a folder, a failing disk) ends the reading; what
    // was read up to there stays.
    try {
        while (lines.next(line)) {
            readLine(line, searched);
        }
    } catch (const std::ios_base::failure&) {
        return;
    }
}

bool SettingsReader::readLine(std::string_view line, std::span<const SettingsEntry> table) const {
    // Leading blanks are not removed before these checks, so an indented comment is read as a
    // line like any other (and normally fails on its key).
    if (line.size() <= kShortestSkippedLine || isCommentCharacter(line.front())) {
        return false;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return false;
    }
    const std::string key = canonicalForm(line.substr(0, equals));
    const std::string_view written = line.substr(equals + 1);
    const std::uint32_t hash = hashes_.keyHash(key);
    const auto entry =
        std::find_if(table.begin(), table.end(), [hash](const SettingsEntry& e) { return e.keyHash == hash; });
    if (entry == table.end()) {
        return false;
    }
    return storeValue(*entry, canonicalForm(written), written);
}

}  // namespace settings
