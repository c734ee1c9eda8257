#include "machine/VgaTiming.h"

namespace machine {

namespace {
Nanos clampToZero(Nanos t) { return t < 0 ? 0 : t; }
}  // namespace

// Split into whole seconds first so that the products stay far from overflow for any run length.
// Within a second, frame j starts at floor(j s / 60): the frame at t is the last j whose start is
// not after t, i.e. the largest j with j s < (t + 1 ns) * 60.
std::int64_t VgaTiming::frameAt(Nanos t) {
    t = clampToZero(t);
    return (t / kSecond) * kFramesPerSecond + ((t % kSecond + 1) * kFramesPerSecond - 1) / kSecond;
}

Nanos VgaTiming::frameStart(std::int64_t frame) {
    return (frame / kFramesPerSecond) * kSecond + (frame % kFramesPerSecond) * kSecond / kFramesPerSecond;
}

Nanos VgaTiming::retraceStart(std::int64_t frame) {
    const Nanos start = frameStart(frame);
    const Nanos length = frameStart(frame + 1) - start;
    return start + length * kVisibleLines / kLinesPerFrame;
}

bool VgaTiming::inVerticalRetrace(Nanos t) {
    t = clampToZero(t);
    return t >= retraceStart(frameAt(t));
}

bool VgaTiming::inBlanking(Nanos t) {
    t = clampToZero(t);
    if (inVerticalRetrace(t)) return true;
    const std::int64_t frame = frameAt(t);
    const Nanos start = frameStart(frame);
    const Nanos length = frameStart(frame + 1) - start;
    // Position in the frame in pixel times, then within its line.
    const std::int64_t pixelTime = (t - start) * kLinesPerFrame * kPixelTimesPerLine / length;
    return pixelTime % kPixelTimesPerLine >= kVisiblePixelTimes;
}

Nanos VgaTiming::nextRetraceEdgeAfter(Nanos t) {
    t = clampToZero(t);
    const std::int64_t frame = frameAt(t);
    const Nanos retrace = retraceStart(frame);
    return t < retrace ? retrace : frameStart(frame + 1);
}

}  // namespace machine
