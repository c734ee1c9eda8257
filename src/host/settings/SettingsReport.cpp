#include "host/settings/SettingsReport.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <variant>

#include "settings/CanonicalForm.h"
#include "settings/KeyHashTable.h"
#include "settings/LineReader.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"
#include "settings/ValidateSettings.h"

namespace host {

namespace {

// A setting's value as a user would write it.
std::string written(const settings::SettingsEntry& entry) {
    return std::visit(
        [](const auto& target) -> std::string {
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool*>) {
                return *target ? "ON" : "OFF";
            } else if constexpr (std::is_same_v<T, double*>) {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%g", *target);
                return buffer;
            } else if constexpr (std::is_same_v<T, settings::ByteListTarget>) {
                std::string list;
                for (std::size_t i = 0; i < *target.capacity && i < target.entries.size(); ++i) {
                    if (i > 0) list += ',';
                    list += std::to_string(static_cast<std::int8_t>(target.entries[i]));
                }
                return list;
            } else if constexpr (std::is_same_v<T, settings::Text*>) {
                std::string text = target->str();
                while (!text.empty() && text.back() == ' ') text.pop_back();
                return text;
            } else {
                return std::to_string(*target);
            }
        },
        entry.target);
}

struct Where {
    std::string label;  // "KORAVEL.INI line 3" or "--set KEY=VALUE"
    std::string key;
    std::string value;
};

}  // namespace

std::vector<std::string> settingsReport(const FoundSettings& found) {
    std::vector<std::string> report;
    settings::Settings read;
    const settings::SettingsTable table = settings::settingsTable(read);
    const settings::SettingsReader reader;
    // The last line that set each entry, for the range check after the whole text.
    std::map<std::size_t, Where> setBy;

    std::istringstream text(found.text);
    settings::LineReader lines(text);
    std::string line;
    for (std::size_t number = 1; lines.next(line); ++number) {
        if (line.size() <= settings::SettingsReader::kShortestSkippedLine ||
            settings::SettingsReader::isCommentCharacter(line.front()))
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        Where where;
        where.label = number <= found.fileLines ? found.path + " line " + std::to_string(number) : "--set " + line;
        where.key = settings::canonicalForm(line.substr(0, equals));
        where.value = line.substr(equals + 1);
        while (!where.value.empty() && where.value.front() == ' ') where.value.erase(0, 1);
        while (!where.value.empty() && where.value.back() == ' ') where.value.pop_back();
        const std::uint32_t hash = reader.keyHashes().keyHash(where.key);
        std::size_t index = table.size();
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].keyHash == hash) {
                index = i;
                break;
            }
        if (index == table.size()) {
            report.push_back(where.label + ": no setting is called " + where.key + "; the line is ignored");
            continue;
        }
        const std::string before = written(table[index]);
        if (!reader.readLine(line, std::span(table).subspan(index, 1))) {
            report.push_back(where.label + ": " + where.key + " = " + where.value + " cannot be read; " +
                             (before.empty() ? "an empty value" : before) + " is used");
            continue;
        }
        setBy[index] = where;
    }

    settings::Settings validated = read;
    const settings::SettingsTable after = settings::settingsTable(validated);
    settings::validateSettings(validated);
    for (const auto& [index, where] : setBy) {
        const std::string kept = written(after[index]);
        if (settings::canonicalForm(kept) != settings::canonicalForm(written(table[index])))
            report.push_back(where.label + ": " + where.key + " = " + where.value + " is out of range; " +
                             (kept.empty() ? "an empty value" : kept) + " is used");
    }
    return report;
}

}  // namespace host
