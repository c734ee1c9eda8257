#pragma once

#include <string>

#include "views/ViewBase.h"

namespace analysis {
struct PitchResult;
}

namespace views {

// The note as text, for those who do not read the staff: the name with its octave ("A4", "C#5";
// C4 is middle C) in the 8x8 font scaled three times, and beside it the signed cents ("+8",
// "-12", "+0") scaled twice, in the free part of the main window right of the "Hz" read-out.
// An out-of-range frame shows the last valid reading in grey, as the other indicators do. It is
// made only when the NOTENAME setting is on; without it the screen has nothing of it.
class NoteNameDisplay : public ViewBase {
public:
    static constexpr int kNameScale = 3;
    static constexpr int kCentsScale = 2;

    // Placed at (272, 160)-(404, 184) in the owner, on the panel's colour 5. current is the
    // frame's result, previous the last valid one (as for the frequency read-out).
    NoteNameDisplay(screen::DrawingKit& kit, const platform::Rect& owner, const analysis::PitchResult& current,
                    const analysis::PitchResult& previous);

    void Update() override;

    // The two texts for a reading; both empty when it names no note of the table.
    [[nodiscard]] static std::string nameText(const analysis::PitchResult& reading);
    [[nodiscard]] static std::string centsText(const analysis::PitchResult& reading);

private:
    void drawReading(const analysis::PitchResult& reading, int shadowColour, int textColour);
    // Both texts, their top-left offset pixels down and right of the panel's.
    void drawTexts(const std::string& name, const std::string& cents, int offset, int colour);
    // text in the 8x8 font, each pixel a scale x scale square, its top-left at (x, y).
    void drawScaledText(int x, int y, int scale, const std::string& text, int colour);

    const analysis::PitchResult& current_;
    const analysis::PitchResult& previous_;
};

}  // namespace views
