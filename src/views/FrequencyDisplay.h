#pragma once

#include "views/ViewBase.h"

namespace analysis {
struct PitchResult;
}

namespace views {

// The "Hz" indicator: the measured frequency as text in a sunken box. An out-of-range frame
// writes the last valid reading over itself in grey, so it stays readable but looks stale.
class FrequencyDisplay : public ViewBase {
public:
    // Placed at (182, 170)-(254, 184) in the owner; fill colour 5 and trace colour 0, both 15
    // with the grey palette. current is the frame's result, previous the copy the frame cycle
    // saved before it (the last valid result). Draws the box and its label.
    FrequencyDisplay(screen::DrawingKit& kit, const platform::Rect& owner, bool greyScale,
                     const analysis::PitchResult& current, const analysis::PitchResult& previous);

    void Update() override;

private:
    const analysis::PitchResult& current_;
    const analysis::PitchResult& previous_;
};

}  // namespace views
