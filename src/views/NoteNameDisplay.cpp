#include "views/NoteNameDisplay.h"

#include <cstdlib>

#include "analysis/NoteTable.h"
#include "analysis/PitchResult.h"
#include "platform/Font8x8.h"
#include "screen/Primitives.h"
#include "settings/NoteNames.h"
#include "views/Layout.h"

namespace views {

namespace {
// The display's colours, and where its cents stand beside the name.
struct DisplayLook {
    int panelColour = 5;
    int greyedText = 7;
    int textColour = 4;
    int textShadow = 0;
    // The cents stand right of the widest name ("C#4") and share its bottom row.
    int centsLeft = 3 * 8 * NoteNameDisplay::kNameScale + 12;
    int centsTop = 8 * (NoteNameDisplay::kNameScale - NoteNameDisplay::kCentsScale);
};
constexpr DisplayLook kLook{};

bool namesANote(const analysis::PitchResult& reading) {
    return reading.note >= 1 && reading.note <= analysis::kNoteCount;
}
}  // namespace

NoteNameDisplay::NoteNameDisplay(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect,
                                 const analysis::PitchResult& current, const analysis::PitchResult& previous)
    : ViewBase(drawingKit, ownerRect, NoteNameRelBounds, kLook.panelColour, kLook.textColour),
      current_(current),
      previous_(previous) {}

std::string NoteNameDisplay::nameText(const analysis::PitchResult& reading) {
    if (!namesANote(reading)) return {};
    std::string name(settings::noteName(analysis::PitchClass(reading.note)));
    if (!name.empty() && name.back() == ' ') name.pop_back();
    return name + std::to_string((reading.note - 1) / 12);
}

std::string NoteNameDisplay::centsText(const analysis::PitchResult& reading) {
    if (!namesANote(reading)) return {};
    return (reading.cents < 0 ? "-" : "+") + std::to_string(std::abs(static_cast<int>(reading.cents)));
}

void NoteNameDisplay::Update() {
    prepareToDraw();
    kit.primitives.FillBar(bounds.x1, bounds.y1, bounds.x2, bounds.y2, kLook.panelColour);
    if (current_.outOfRange) {
        drawReading(previous_, -1, kLook.greyedText);
    } else {
        drawReading(current_, kLook.textShadow, kLook.textColour);
    }
    finishDrawing();
}

void NoteNameDisplay::drawReading(const analysis::PitchResult& reading, int shadowColour, int textColour) {
    const std::string name = nameText(reading);
    const std::string cents = centsText(reading);
    // The shadow one pixel down and right, as under the program's other text; none when greyed.
    if (shadowColour >= 0) drawTexts(name, cents, 1, shadowColour);
    drawTexts(name, cents, 0, textColour);
}

void NoteNameDisplay::drawTexts(const std::string& name, const std::string& cents, int offset, int colour) {
    const int x = bounds.x1 + offset;
    const int y = bounds.y1 + offset;
    drawScaledText(x, y, kNameScale, name, colour);
    drawScaledText(x + kLook.centsLeft, y + kLook.centsTop, kCentsScale, cents, colour);
}

void NoteNameDisplay::drawScaledText(int x, int y, int scale, const std::string& text, int colour) {
    const auto& font = platform::font8x8();
    for (const char c : text) {
        const platform::Glyph8x8& glyph = font[static_cast<unsigned char>(c)];
        for (int row = 0; row < 8; ++row) {
            // Each run of set bits is one bar.
            int column = 0;
            while (column < 8) {
                if ((glyph[row] & (0x80 >> column)) == 0) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < 8 && (glyph[row] & (0x80 >> column)) != 0) ++column;
                kit.primitives.FillBar(x + start * scale, y + row * scale, x + column * scale - 1,
                                       y + (row + 1) * scale - 1, colour);
            }
        }
        x += 8 * scale;
    }
}

}  // namespace views
