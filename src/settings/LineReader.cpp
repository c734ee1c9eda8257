#include "settings/LineReader.h"

namespace settings {

bool LineReader::next(std::string& line) {
    line.clear();
    std::streambuf* buffer = input_.rdbuf();
    if (buffer == nullptr) {
        return false;
    }
    using Traits = std::istream::traits_type;
    bool readAnything = false;
    // A CR is held back until the next byte shows whether it ends the line (CR LF) or is part
    // of it; only the characters within the limit are kept.
    bool pendingCr = false;
    const auto keep = [&](char c) {
        if (line.size() < maxLength_) {
            line.push_back(c);
        }
    };
    for (;;) {
        const Traits::int_type next = buffer->sbumpc();
        if (Traits::eq_int_type(next, Traits::eof())) {
            // A CR as the very last byte is taken as a line end that lost its LF.
            if (!readAnything) {
                input_.setstate(std::ios::eofbit);
            }
            return readAnything;
        }
        readAnything = true;
        const char c = Traits::to_char_type(next);
        if (c == '\n') {
            return true;
        }
        if (pendingCr) {
            keep('\r');
            pendingCr = false;
        }
        if (c == '\r') {
            pendingCr = true;
        } else {
            keep(c);
        }
    }
}

}  // namespace settings
