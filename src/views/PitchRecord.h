#pragma once

#include <cstdint>

namespace views {

// One frame of the pitch view's history.
struct PitchRecord {
    double frequency = 0.0;  // Hz as the frame's result gave it; 0 for a silent frame
    uint16_t tick = 0;       // low word of the BIOS tick counter when the frame was recorded
};

}  // namespace views
