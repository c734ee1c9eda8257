/*
 * Puts a file's label in front of its rows, in whichever of the three formats the table has.
 * labelledHeader and labelledRow do the text for one line; appendRows feeds them from a file and
 * appendHeldRows from memory, both stopping at the first write that fails.
 */
#include "host/batch/BatchTable.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/outputs/TextOutput.h"

namespace host {
namespace {

constexpr const char* kFileColumn = "file";

// The backslash is escaped too, so a real tab in a name and the two characters \t stay distinct.
std::string tabSeparated(const std::string& label) {
    std::string text;
    for (const char c : label) {
        if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\\')
            text += "\\\\";
        else
            text += c;
    }
    return text;
}

std::string commaSeparated(const std::string& label) {
    // A plain name goes unquoted; a"b becomes "a""b", with the inner quote doubled.
    if (label.find_first_of(",\"\r\n") == std::string::npos) return label;
    std::string text = "\"";
    for (const char c : label) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

}  // namespace

std::string labelledHeader(const std::string& header, LogFormat format) {
    switch (format) {
    case LogFormat::Tsv:
        // The comment mark moves to the new first column: "# time" becomes "# file", a tab, then
        // "time".
        return std::string("# ") + kFileColumn + "\t" + (header.starts_with("# ") ? header.substr(2) : header);
    case LogFormat::Csv:
        return std::string(kFileColumn) + "," + header;
    case LogFormat::Jsonl:
        return {};
    }
    return header;
}

std::string labelledRow(const std::string& row, const std::string& label, LogFormat format) {
    switch (format) {
    case LogFormat::Tsv:
        return tabSeparated(label) + "\t" + row;
    case LogFormat::Csv:
        return commaSeparated(label) + "," + row;
    case LogFormat::Jsonl: {
        // By default dump throws on bytes that are not UTF-8, which a file name may hold; the
        // replace handler avoids that.
        const std::string name = nlohmann::json(label).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The label goes in by cutting the row's opening brace: {"a":1} leaves "a":1} and gives
        // {"file":"x.wav","a":1}. An empty object leaves only the closing brace, and then no comma
        // may follow the label.
        const std::string rest = row.size() > 1 ? row.substr(1) : "}";
        return "{\"" + std::string(kFileColumn) + "\":" + name + (rest == "}" ? "" : ",") + rest;
    }
    }
    return row;
}

bool appendRows(const std::string& path, const std::string& label, LogFormat format, bool labelled, TextOutput& to) {
    std::ifstream in(path, std::ios::binary);
    std::string row;
    // The file's own header line is skipped, because the table already has one; JSON lines have
    // none to skip.
    bool header = format != LogFormat::Jsonl;
    while (std::getline(in, row)) {
        if (header) {
            header = false;
            continue;
        }
        if (!to.writeLine(labelled ? labelledRow(row, label, format) : row)) return false;
    }
    return to.ok();
}

bool appendHeldRows(const std::string& rows, const std::string& label, LogFormat format, TextOutput& to) {
    std::string_view rest = rows;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        // With no line feed left, end is npos and substr takes the whole remainder, so an unended
        // last line still counts as a row.
        const std::string row(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!to.writeLine(labelledRow(row, label, format))) return false;
    }
    return to.ok();
}

}  // namespace host
