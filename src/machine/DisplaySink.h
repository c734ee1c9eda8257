#pragma once
#include <cstdint>
#include <string>

namespace machine {

// Whatever shows the machine's screen to a person (a window, or nothing at all headless). The
// video BIOS asks it before every mode set: a window opens for the graphics mode and closes for
// text mode. A display that cannot follow refuses with a reason; the mode then stays as it was,
// and the program, which checks the mode after setting it, learns of the failure through
// Pc::videoError().
class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    // mode is the BIOS mode number without the keep-memory bit. Returns false to refuse.
    virtual bool enterMode(std::uint8_t mode, std::string& reason) = 0;
};

}  // namespace machine
