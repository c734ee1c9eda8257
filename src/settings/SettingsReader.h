#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <span>
#include <string_view>

#include "settings/KeyHashTable.h"
#include "settings/SettingsEntry.h"

namespace settings {

// Reads "key = value" lines and stores every recognised value into its variable. Keys are
// recognised by the hash of their canonical form; anything that cannot be read (unknown keys,
// lines without "=", values of the wrong form, a missing file) is ignored without a word, and a
// later line overrides an earlier one. Range checks come afterwards, in validateSettings.
class SettingsReader {
public:
    // Lines of this many characters or fewer are skipped: no key = value fits in them.
    static constexpr std::size_t kShortestSkippedLine = 3;

    // Builds the key-hash table, once, before any file is read.
    SettingsReader() noexcept = default;

    // Reads the named file with the first `entries` entries of the table (at most its size).
    void readSettings(const std::filesystem::path& fileName, std::span<const SettingsEntry> table,
                      std::size_t entries) const;

    // The same for text that is already open, such as a memory stream.
    void readSettings(std::istream& input, std::span<const SettingsEntry> table, std::size_t entries) const;

    // One line without its line end; gives whether a value was stored.
    bool readLine(std::string_view line, std::span<const SettingsEntry> table) const;

    [[nodiscard]] const KeyHashTable& keyHashes() const noexcept { return hashes_; }

    // Characters that make a line a comment when they stand first in it; a section header such
    // as [anything] is skipped for the same reason.
    [[nodiscard]] static bool isCommentCharacter(char c) noexcept;

private:
    KeyHashTable hashes_;
};

}  // namespace settings
