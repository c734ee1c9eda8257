#include "views/FrequencyDisplay.h"

#include "analysis/PitchResult.h"
#include "platform/GraphLibrary.h"
#include "screen/Primitives.h"
#include "views/Layout.h"

namespace views {

namespace {
constexpr int kGreyedText = 7;
constexpr int kTextColour = 4;
constexpr int kTextShadow = 0;
}  // namespace

FrequencyDisplay::FrequencyDisplay(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect, bool greyScale,
                                   const analysis::PitchResult& current, const analysis::PitchResult& previous)
    : ViewBase(drawingKit, ownerRect, FrequencyDisplayRelBounds, greyScale ? 15 : 5, greyScale ? 15 : 0),
      current_(current),
      previous_(previous) {
    const int l = bounds.x1;
    const int t = bounds.y1;
    kit.primitives.DrawBevelBox(l, t, l + 72, t + 14, -1, 0, 0, fillColour, 0);
    kit.primitives.DrawShadowText(l + 30, t - 10, 15, 0, "Hz");  // the label stands above the box
}

void FrequencyDisplay::Update() {
    prepareToDraw();
    const int x = bounds.x1 + 10;
    const int y = bounds.y1 + 4;
    if (current_.outOfRange) {
        // No shadow: the dark shadow of the reading drawn before stays beneath the grey text.
        kit.library.setColour(kGreyedText);
        kit.library.setTextJustify(platform::LeftText, platform::TopText);
        kit.library.outTextXY(x, y, previous_.frequencyText.view());
    } else {
        kit.primitives.DrawShadowText(x, y, fillColour, fillColour, previous_.frequencyText.view());
        kit.primitives.DrawShadowText(x, y, kTextShadow, kTextColour, current_.frequencyText.view());
    }
    finishDrawing();
}

}  // namespace views
