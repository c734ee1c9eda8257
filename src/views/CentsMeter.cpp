#include "views/CentsMeter.h"

#include <algorithm>

#include "analysis/PitchResult.h"
#include "screen/GlyphDrawing.h"
#include "screen/Primitives.h"
#include "views/Layout.h"

namespace views {

namespace {
// The marker stands inside the box's one-pixel bevel: x from l+2 to l+122.
constexpr int kCentre = 62;
constexpr int kLowest = 2;
constexpr int kHighest = 122;
// The estimator gives 1..4; anything wider would not fit the box.
constexpr int kWidestTolerance = (kHighest - kLowest) / 2;
// A greyed marker: the out-of-range colour of the box, with the dark frame colour.
constexpr int kGreyedFill = 5;
constexpr int kGreyedBorder = 2;
constexpr int kMarkerColour = 6;

uint8_t colourFor(bool greyScale) { return greyScale ? 15 : 5; }
}  // namespace

CentsMeter::CentsMeter(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect, bool greyScale,
                       const analysis::PitchResult& current)
    : ViewBase(drawingKit, ownerRect, CentsMeterRelBounds, colourFor(greyScale), colourFor(greyScale)),
      current_(current) {
    const int l = bounds.x1;
    const int t = bounds.y1;
    kit.primitives.DrawBevelBox(l, t, l + 124, t + 13, -1, 0, 0, fillColour, 0);
    kit.primitives.DrawShadowText(l + 32, t - 10, 15, 0, "Percents");
    // The scale gets a light shadow one pixel right and down.
    kit.glyphs.DrawCentsScale(l + 13, t + 15, 15);
    kit.glyphs.DrawCentsScale(l + 12, t + 14, 4);
    prevPen.x = static_cast<int16_t>(relBounds.x1 + kCentre - 1);
    prevPen.y = static_cast<int16_t>(relBounds.x1 + kCentre + 1);
    drawMarker(1, traceColour, 0);
}

void CentsMeter::Update() {
    prepareToDraw();
    if (current_.outOfRange) {
        drawMarker(1, kGreyedFill, kGreyedBorder);
    } else {
        drawMarker(0, traceColour, 0);  // the old marker goes
        const int l = relBounds.x1;
        const int w = std::clamp<int>(current_.tolerance, 0, kWidestTolerance);
        int left = std::max(l + kCentre + current_.cents - w, l + kLowest);
        int right = left + 2 * w;
        if (right > l + kHighest) {
            right = l + kHighest;
            left = right - 2 * w;
        }
        prevPen.x = static_cast<int16_t>(left);
        prevPen.y = static_cast<int16_t>(right);
        drawMarker(1, kMarkerColour, 0);
    }
    finishDrawing();
}

void CentsMeter::drawMarker(int outer, int fill, int borderColour) {
    const int ox = ownerSeen.x1;
    const int t = bounds.y1;
    kit.primitives.DrawBevelBox(prevPen.x + ox, t + 1, prevPen.y + ox, t + 12, outer, 0, 0, fill, borderColour);
}

}  // namespace views
