#pragma once

#include <cstdint>

#include "views/ViewBase.h"

namespace analysis {
struct PitchResult;
}

namespace views {

// The "Percents" indicator: a raised marker on a -50..+50 cents scale, one pixel per cent,
// whose width is twice the estimate's tolerance. An out-of-range frame leaves the marker where
// it was and greys it.
//
// The marker's left and right edges (owner-relative x) are kept in prevPen.x and prevPen.y, so
// a greyed redraw and the next erase hit exactly the pixels drawn last.
class CentsMeter : public ViewBase {
public:
    // Placed at (26, 170)-(150, 183) in the owner; fill and trace colour 5, or 15 with the grey
    // palette. Draws the sunken box, its label, the scale and the centred marker.
    CentsMeter(screen::DrawingKit& kit, const platform::Rect& owner, bool greyScale,
               const analysis::PitchResult& current);

    void Update() override;

    [[nodiscard]] int16_t markerLeft() const { return prevPen.x; }
    [[nodiscard]] int16_t markerRight() const { return prevPen.y; }

private:
    void drawMarker(int outer, int fillColour, int borderColour);

    const analysis::PitchResult& current_;
};

}  // namespace views
