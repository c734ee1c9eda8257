#include "host/Messages.h"

#include <cstdio>

namespace host {

void printError(std::string_view line) {
    std::fprintf(stderr, "koravel: %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace host
