#include "host/base/Messages.h"

#include <cstdio>
#include <string>

namespace host {

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

void printError(std::string_view line) {
    const std::string shown = printable(line);
    std::fprintf(stderr, "koravel: %s\n", shown.c_str());
}

}  // namespace host
