/*
 * Escapes control characters in the host's messages and sends them to standard error or to the
 * thread's innermost HeldMessages; holders nest, so they must end in reverse order on the thread
 * that made them.
 */
#include "host/base/Messages.h"

#include <cstdio>
#include <string>
#include <utility>

namespace host {

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative and, without this
        // cast, be escaped as a control character.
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

namespace {
// The innermost holder of this thread's messages, or none.
thread_local HeldMessages* heldHere = nullptr;
}  // namespace

HeldMessages::HeldMessages() : outer_(heldHere) { heldHere = this; }

HeldMessages::~HeldMessages() { heldHere = outer_; }

std::string HeldMessages::take() { return std::exchange(text_, {}); }

void printError(std::string_view line) {
    const std::string shown = printable(line);
    if (heldHere != nullptr) {
        heldHere->text_ += "koravel: " + shown + "\n";
        return;
    }
    std::fprintf(stderr, "koravel: %s\n", shown.c_str());
}

}  // namespace host
