/*
 * Makes a uniquely named folder on construction and removes it with its contents on destruction.
 */
#include "host/batch/ScratchFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace host {

ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so pattern then holds
    // the real name.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/koravel-batch-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace host
