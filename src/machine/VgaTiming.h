#pragma once
#include "machine/Clock.h"

namespace machine {

// The beam of the 640x480 mode: 60 frames a second, 525 lines a frame, of which the first 480
// are shown and the last 45 are the vertical blanking in which the card reports a retrace. Each
// line shows 640 of its 800 pixel times. Frame k starts at exactly k/60 s, so the timing never
// drifts from the machine's clock however long it runs.
class VgaTiming {
public:
    static constexpr std::int64_t kFramesPerSecond = 60;
    static constexpr std::int64_t kLinesPerFrame = 525;
    static constexpr std::int64_t kVisibleLines = 480;
    static constexpr std::int64_t kPixelTimesPerLine = 800;
    static constexpr std::int64_t kVisiblePixelTimes = 640;

    static std::int64_t frameAt(Nanos t);
    static Nanos frameStart(std::int64_t frame);
    static Nanos retraceStart(std::int64_t frame);

    static bool inVerticalRetrace(Nanos t);
    // Vertical retrace or the blanking at the end of a line: the beam draws nothing.
    static bool inBlanking(Nanos t);
    // The first moment after t at which the retrace starts or ends.
    static Nanos nextRetraceEdgeAfter(Nanos t);
};

}  // namespace machine
