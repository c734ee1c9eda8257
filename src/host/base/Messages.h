#pragma once
#include <string>
#include <string_view>

#include "host/base/NonCopyable.h"

namespace host {

// One line on standard error, after the program's name: every failure the host reports goes
// through here, and so does what it says about a run (the device it opened) beside the program's
// own console.
// Control characters (an escape sequence or a bell in a file name or a script) are shown as
// \xHH, never sent to the terminal.
void printError(std::string_view line);
// The text with its control characters as \xHH.
std::string printable(std::string_view text);
inline void printNotice(std::string_view line) { printError(line); }

// While it lives, what this thread prints through printError is kept, each line as it would have
// been written, instead of going to standard error: a batch's jobs say their files' failures in
// the order of the files, whichever finishes first.
class HeldMessages : NonCopyable {
public:
    HeldMessages();
    ~HeldMessages();
    // The lines kept, each with its line end, and none kept any more.
    std::string take();

private:
    friend void printError(std::string_view line);

    std::string text_;
    HeldMessages* outer_;
};

}  // namespace host
