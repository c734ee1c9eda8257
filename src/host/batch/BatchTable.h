#pragma once
#include <string>

#include "host/base/Options.h"

namespace host {

class TextOutput;

// A batch's log and notes are one table: each file's rows with the file's name in front, in a
// leading `file` column, in the table's format. A name holding the format's separators is
// written so the row still reads: tab-separated writes a tab, a line feed, a carriage return and
// a backslash as \t, \n, \r and \\; comma-separated quotes it as RFC 4180 does; JSON lines give
// it as a string (bytes that are no UTF-8 as U+FFFD).
std::string labelledHeader(const std::string& header, LogFormat format);
std::string labelledRow(const std::string& row, const std::string& label, LogFormat format);

// Appends the rows of one file's output at `path` (written in `format`, with its header line
// unless JSON lines) to `to`, each labelled when `labelled`, line by line; false when a write to
// `to` failed (it keeps why). A missing file has no rows.
bool appendRows(const std::string& path, const std::string& label, LogFormat format, bool labelled, TextOutput& to);
// The same for rows held in memory (each ended by a line feed, no header), always labelled.
bool appendHeldRows(const std::string& rows, const std::string& label, LogFormat format, TextOutput& to);

}  // namespace host
