#pragma once

#include <cstdint>

namespace screen {
class Primitives;
}

namespace views {

struct PrevTrace;

// The line graph of the spectrum and oscillogram views: point i (1..361) stands at
// (left + i, top + offset[i]). The old line is erased in the fill colour and the new one drawn
// in the trace colour, each segment only when one of its two end points changed; then the new
// offsets become the old ones.
inline constexpr int kTracePoints = 361;

void redrawTrace(screen::Primitives& draw, int left, int top, const std::int16_t* offsets, PrevTrace& previous,
                 int fillColour, int traceColour);

// One tick of an axis strip under a panel whose top-left corner is (left, top), x pixels in.
void drawAxisTick(screen::Primitives& draw, int left, int top, int x);

}  // namespace views
