#include "views/TraceLine.h"

#include <algorithm>

#include "screen/Primitives.h"
#include "views/ViewData.h"

namespace views {

namespace {

// One walk over the segments: those with a changed end point are drawn from `from`.
void walk(screen::Primitives& draw, int left, int top, const std::int16_t* offsets, const std::int16_t* old,
          const std::int16_t* from, int colour) {
    int x0 = left + 1;
    int yNew = top + offsets[0];
    int yOld = top + old[0];
    int y0 = top + from[0];
    for (int i = 2; i <= kTracePoints; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (offsets[k] != old[k] || yNew != yOld) {
            draw.DrawLine(x0, y0, left + i, top + from[k], colour);
        }
        x0 = left + i;
        yNew = top + offsets[k];
        yOld = top + old[k];
        y0 = top + from[k];
    }
}

}  // namespace

void redrawTrace(screen::Primitives& draw, int left, int top, const std::int16_t* offsets, PrevTrace& previous,
                 int fillColour, int traceColour) {
    const std::int16_t* old = previous.offsets.data();
    walk(draw, left, top, offsets, old, old, fillColour);
    walk(draw, left, top, offsets, old, offsets, traceColour);
    std::copy(offsets, offsets + kTracePoints, previous.offsets.begin());
}

void drawAxisTick(screen::Primitives& draw, int left, int top, int x) {
    draw.DrawLine(left + x + 1, top + 102, left + x + 1, top + 107, 6);
    draw.DrawLine(left + x + 2, top + 103, left + x + 2, top + 108, 15);
}

}  // namespace views
