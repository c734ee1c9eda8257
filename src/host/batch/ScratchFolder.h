#pragma once
#include <string>

#include "host/base/NonCopyable.h"

namespace host {

// A private folder in $TMPDIR (/tmp without it) for a batch's files' own outputs until they are
// put out in order; gone with what it holds when the batch ends. path() is empty when it could
// not be made.
class ScratchFolder : NonCopyable {
public:
    ScratchFolder();
    ~ScratchFolder();

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace host
