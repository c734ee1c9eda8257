#pragma once
#include <string>

#include "views/DataFileKinds.h"

namespace host {

// Why the data file the program's first argument names (views::dataFileKindOf, the program's
// own test) cannot be shown: missing, not a regular file, empty, or without a single row its
// view reads. Nothing for a file it can show, or for a word that names no data file. The
// program still shows its empty view, as it always did; the host says why on standard error.
std::string whyDataFileCannotBeShown(const std::string& argument);

}  // namespace host
