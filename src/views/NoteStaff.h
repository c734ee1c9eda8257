#pragma once

#include "views/ViewBase.h"

namespace analysis {
struct PitchResult;
}

namespace views {

// The nearest note as a quarter note on a short grand staff with both clefs. An out-of-range
// frame draws the last valid note again in grey instead of clearing it.
//
// Its constructor leaves the glyphs' StaffColour at 6, the colour every staff drawn afterwards
// takes (the pitch view's, and the segments EraseNote mends): make it before any view.
class NoteStaff : public ViewBase {
public:
    // Placed at (26, 42)-(52, 143) in the owner, fill colour 15, trace colour 5 (neither is
    // used). Draws the clefs with their light shadow left of the box, the box and its staff.
    NoteStaff(screen::DrawingKit& kit, const platform::Rect& owner, const analysis::PitchResult& current,
              const analysis::PitchResult& previous);

    void Update() override;

private:
    const analysis::PitchResult& current_;
    const analysis::PitchResult& previous_;
};

}  // namespace views
