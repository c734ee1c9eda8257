#pragma once
#include <string>

namespace host {

// The program's test for a data file among its arguments: a word holding .osc, .spc or .ptc,
// tried in that order and with that case.
enum class DataFileKind { None, Osc, Spc, Ptc };
DataFileKind dataFileKindOf(const std::string& argument);

// Why the data file the program's first argument names (a word holding .osc, .spc or .ptc, in
// the program's order) cannot be shown: missing, not a regular file, empty, or without a single
// row its view reads. Nothing for a file it can show, or for a word that names no data file. The
// program still shows its empty view, as it always did; the host says why on standard error.
std::string whyDataFileCannotBeShown(const std::string& argument);

}  // namespace host
