#include "views/NoteStaff.h"

#include "analysis/PitchResult.h"
#include "screen/GlyphDrawing.h"
#include "screen/Primitives.h"
#include "views/Layout.h"

namespace views {

namespace {
constexpr int kShadowColour = 15;
constexpr int kClefColour = 4;
constexpr int kStaffColour = 6;
constexpr int kGreyedNote = 7;
constexpr int kNoteColour = 8;
}  // namespace

NoteStaff::NoteStaff(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect,
                     const analysis::PitchResult& current, const analysis::PitchResult& previous)
    : ViewBase(drawingKit, ownerRect, NoteStaffRelBounds, 15, 5), current_(current), previous_(previous) {
    const int l = bounds.x1;
    const int t = bounds.y1;
    screen::GlyphDrawing& glyphs = kit.glyphs;
    // The clefs, the system line and two staff segments stand left of the box, over a light
    // copy of themselves one pixel right and down.
    glyphs.StaffColour = kShadowColour;
    glyphs.DrawClefs(l - 15, t + 6, kShadowColour);
    glyphs.StaffColour = kClefColour;
    glyphs.DrawClefs(l - 16, t + 5, kClefColour);
    glyphs.StaffColour = kStaffColour;
    kit.primitives.DrawBevelBox(l, t, l + 26, t + 101, -1, 0, 0, 15, 0);
    glyphs.DrawStaffLines(l + 2, t + 5, 3);
}

void NoteStaff::Update() {
    prepareToDraw();
    const int x = bounds.x1 + 10;
    const int y = bounds.y1 + 5;
    if (current_.outOfRange) {
        kit.glyphs.DrawNote(x, y, previous_.note, screen::QuarterNote, kGreyedNote);
    } else {
        kit.glyphs.EraseNote(x, y, previous_.note, screen::QuarterNote);
        kit.glyphs.DrawNote(x, y, current_.note, screen::QuarterNote, kNoteColour);
    }
    finishDrawing();
}

}  // namespace views
