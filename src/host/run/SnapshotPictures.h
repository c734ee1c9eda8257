#pragma once
#include <cstdint>
#include <optional>

#include "host/run/Png.h"

namespace machine {
class Machine;
}

namespace host {

// What a snapshot shows. Any mode set clears the screen, also one that sets the graphics mode
// again (the tuner's shutdown does, on its way back to text), and the program's shutdown may
// restore the palette before it leaves the graphics mode; so the picture of the run is the one on
// the screen when its end was asked for, else the last graphics picture before a mode set. Only
// kept when a snapshot can be asked for.
class SnapshotPictures {
public:
    void keep(bool keep) { keep_ = keep; }

    // After the host has followed a mode set made from the graphics mode (fromGraphics) or from
    // another: the graphics picture is kept before every set made from the graphics mode; a
    // screen of one colour is what such a set left, not what the program showed, and does not
    // replace a kept picture. Entering the graphics mode afresh forgets it.
    void modeSet(machine::Machine& machine, bool fromGraphics, std::uint8_t mode);
    // When the host asks the run to end.
    void endRequested(machine::Machine& machine);

    // The screen while it shows graphics; once the program has gone back to text mode, the
    // picture it last showed.
    RgbImage picture(machine::Machine& machine) const;

private:
    bool keep_ = false;
    std::optional<RgbImage> lastGraphics_;  // before the program left the graphics mode
    std::optional<RgbImage> atEnd_;         // when the host asked the run to end
};

}  // namespace host
