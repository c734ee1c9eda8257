#include "host/settings/SettingsReport.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include "settings/CanonicalForm.h"
#include "settings/KeyHashTable.h"
#include "settings/LineReader.h"
#include "settings/NoteNames.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"
#include "settings/ValidateSettings.h"
#include "settings/ValueParsers.h"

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
    bool cut = false;  // the line went on past what the reader reads of it
};

// What the program ends up with for a line's value when it is not what the line wrote: why, and
// the value used instead.
struct Correction {
    std::string why;  // "is out of range", "is not a note name", ...
    std::string used;
};

std::string withoutBlanks(std::string_view name) {
    std::string text(name);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A list is read item by item up to its capacity, each item's low 8 bits kept, and the first
// item that cannot be read ends it: whatever of the written list that leaves out.
std::string listCorrection(std::string_view canonical, std::size_t capacity) {
    bool outOfRange = false;
    std::string_view remaining = canonical;
    for (std::size_t item = 1;; ++item) {
        // The separating comma is looked for after the first character, as the reader does.
        const std::size_t comma = remaining.size() > 1 ? remaining.find(',', 1) : std::string_view::npos;
        if (item > capacity) return "has more than " + std::to_string(capacity) + " items";
        const auto number = settings::parseInteger(remaining.substr(0, comma));
        if (!number) return "cannot be read from item " + std::to_string(item) + " on";
        outOfRange = outOfRange || *number < INT8_MIN || *number > INT8_MAX;
        if (comma == std::string_view::npos) break;
        remaining = remaining.substr(comma + 1);
    }
    return outOfRange ? "is out of range" : "";
}

std::optional<Correction> correctionOf(const settings::SettingsEntry& entry, const std::string& value,
                                       const settings::Settings& validated) {
    const std::string canonical = settings::canonicalForm(value);
    const std::string used = written(entry);
    const auto outOfRange = [&](bool same) {
        return same ? std::nullopt : std::optional<Correction>({"is out of range", used});
    };
    return std::visit(
        [&](const auto& target) -> std::optional<Correction> {
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, bool*>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, double*>) {
                return outOfRange(settings::parseReal(canonical) == *target);
            } else if constexpr (std::is_same_v<T, settings::ByteListTarget>) {
                const std::string why = listCorrection(canonical, *target.capacity);
                return why.empty() ? std::nullopt : std::optional<Correction>({why, used});
            } else if constexpr (std::is_same_v<T, settings::Text*>) {
                if (target == &validated.estimator) {
                    const std::string name =
                        validated.estimatorKind == settings::EstimatorKind::Harmonic ? "HARMONIC" : "PEAK";
                    if (canonical == name) return std::nullopt;
                    return Correction{"is not the name of an estimator", name};
                }
                if (target == &validated.TemperamentKey || target == &validated.ReferenceNote) {
                    const std::string name = withoutBlanks(settings::noteName(target == &validated.TemperamentKey
                                                                                  ? validated.TemperamentKeyIndex
                                                                                  : validated.ReferenceNoteIndex));
                    if (canonical == name) return std::nullopt;
                    return Correction{"is not a note name", name};
                }
                return std::nullopt;
            } else {
                return outOfRange(settings::parseInteger(canonical) == static_cast<std::int32_t>(*target));
            }
        },
        entry.target);
}

// Where each line of the text is, what key and value it writes, and whether the reader reads
// it whole.
std::optional<Where> whereOf(std::string& line, std::size_t number, const FoundSettings& found) {
    constexpr std::size_t kLineLength = settings::LineReader::kMaxLineLength;
    const bool cut = line.size() > kLineLength;
    if (cut) line.resize(kLineLength);
    if (line.size() <= settings::SettingsReader::kShortestSkippedLine ||
        settings::SettingsReader::isCommentCharacter(line.front()))
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    Where where;
    where.label = number <= found.fileLines ? found.path + " line " + std::to_string(number) : "--set " + line;
    where.key = settings::canonicalForm(line.substr(0, equals));
    where.value = line.substr(equals + 1);
    where.cut = cut;
    while (!where.value.empty() && where.value.front() == ' ') where.value.erase(0, 1);
    while (!where.value.empty() && where.value.back() == ' ') where.value.pop_back();
    return where;
}

// The entry of the table whose key hashes to `hash`, or table.size().
std::size_t indexOf(const settings::SettingsTable& table, std::uint32_t hash) {
    std::size_t i = 0;
    while (i < table.size() && table[i].keyHash != hash) ++i;
    return i;
}

// Reads the text line by line into `read` as the reader does, saying of each line it cannot use
// why; gives the last line that set each entry, for the checks after the whole text.
std::map<std::size_t, Where> readLines(const FoundSettings& found, const settings::SettingsTable& table,
                                       std::vector<std::string>& report) {
    const settings::SettingsReader reader;
    std::map<std::size_t, Where> setBy;
    std::istringstream text(found.text);
    // One character more than the reader takes tells a line that goes on past it.
    settings::LineReader lines(text, settings::LineReader::kMaxLineLength + 1);
    std::string line;
    for (std::size_t number = 1; lines.next(line); ++number) {
        const std::optional<Where> where = whereOf(line, number, found);
        if (!where) continue;
        const std::size_t index = indexOf(table, reader.keyHashes().keyHash(where->key));
        if (index == table.size()) {
            report.push_back(where->label + ": no setting is called " + where->key + "; the line is ignored");
            continue;
        }
        const std::string before = written(table[index]);
        if (!reader.readLine(line, std::span(table).subspan(index, 1))) {
            report.push_back(where->label + ": " + where->key + " = " + where->value + (where->cut ? "..." : "") +
                             " cannot be read; " + (before.empty() ? "an empty value" : before) + " is used");
            continue;
        }
        setBy[index] = *where;
    }
    return setBy;
}

// What validation, or a line cut short, made of each value a line set.
void reportCorrections(const std::map<std::size_t, Where>& setBy, const settings::SettingsTable& after,
                       const settings::Settings& validated, std::vector<std::string>& report) {
    for (const auto& [index, where] : setBy) {
        std::optional<Correction> correction = correctionOf(after[index], where.value, validated);
        if (where.cut && !correction)
            correction = Correction{"runs past the " + std::to_string(settings::LineReader::kMaxLineLength) +
                                        " characters of a line that are read",
                                    written(after[index])};
        if (correction)
            report.push_back(where.label + ": " + where.key + " = " + where.value + (where.cut ? "..." : "") + " " +
                             correction->why + "; " + (correction->used.empty() ? "an empty value" : correction->used) +
                             " is used");
    }
}

// A pitch limit no line sets is kept inside the band the sampling rate carries: the rate's line
// says where its default went.
void reportMovedLimits(const std::map<std::size_t, Where>& setBy, const settings::SettingsTable& after,
                       std::vector<std::string>& report) {
    const auto rate = setBy.find(indexOf(after, settings::keys::kSampleRate));
    if (rate == setBy.end()) return;
    settings::Settings defaults;
    const settings::SettingsTable unset = settings::settingsTable(defaults);
    for (const auto& [hash, name] : {std::pair{settings::keys::kLowFrequency, "LOWERFREQ"},
                                     std::pair{settings::keys::kHighFrequency, "UPPERFREQ"}}) {
        const std::size_t limit = indexOf(after, hash);
        const std::string kept = written(after[limit]);
        if (setBy.contains(limit) || kept == written(unset[limit])) continue;
        const Where& where = rate->second;
        report.push_back(where.label + ": " + where.key + " = " + where.value + " moves " + name + " from " +
                         written(unset[limit]) + " into the band it carries; " + kept + " is used");
    }
}

}  // namespace

std::vector<std::string> settingsReport(const FoundSettings& found) {
    std::vector<std::string> report;
    settings::Settings read;
    const std::map<std::size_t, Where> setBy = readLines(found, settings::settingsTable(read), report);

    settings::Settings validated = read;
    const settings::SettingsTable after = settings::settingsTable(validated);
    settings::validateSettings(validated);
    reportCorrections(setBy, after, validated, report);
    reportMovedLimits(setBy, after, report);
    // A file of junk would bury the run's own messages: the first lines say what is wrong.
    if (report.size() > kLinesSaid) {
        const std::size_t more = report.size() - kLinesSaid;
        report.resize(kLinesSaid);
        report.push_back(std::to_string(more) + " more lines like these about the settings are not shown");
    }
    return report;
}

}  // namespace host
