#include "app/FileNamePrompt.h"

#include "app/LineEditor.h"
#include "machine/Pc.h"
#include "platform/Event.h"
#include "platform/MouseKit.h"
#include "screen/DrawingKit.h"
#include "screen/Primitives.h"

namespace app {

namespace {

constexpr int kCharWidth = 8;
constexpr std::string_view kCursorGlyph = "_";

}  // namespace

FileNamePrompt::FileNamePrompt(screen::DrawingKit& kit, const platform::Rect& mainRect)
    : kit_(kit), mainRect_(mainRect) {}

void FileNamePrompt::hideCursor() {
    if (kit_.mouse.MouseActive()) kit_.mouse.HideCursor();
}

void FileNamePrompt::showCursor() {
    if (kit_.mouse.MouseActive()) kit_.mouse.ShowCursor();
}

void FileNamePrompt::drawBox() {
    const int x = boxX();
    const int y = boxY();
    kit_.primitives.DrawBevelBox(x, y, x + kBoxWidth, y + kBoxHeight, -1, 0, 0, kFrameColour, 0);
}

void FileNamePrompt::removeBox() {
    const int x = boxX();
    const int y = boxY();
    kit_.primitives.DrawBevelBox(x, y, x + kBoxWidth, y + kBoxHeight, 0, 0, 0, kFrameColour, 0);
}

bool FileNamePrompt::askFileName(std::string& name, std::string_view extension) {
    name = "noname";
    hideCursor();
    drawBox();
    const int x = boxX() + 6;
    const int y = boxY() + 4;
    kit_.primitives.DrawShadowText(x, y, kShadowColour, kTextColour,
                                   std::string(kFieldLength, ' ') + "." + std::string(extension));
    const bool confirmed = editLine(name, kFieldLength, kFieldLength, x, y);
    removeBox();
    showCursor();
    return confirmed;
}

bool FileNamePrompt::editLine(std::string& text, int maxLength, int width, int x, int y) {
    screen::Primitives& draw = kit_.primitives;
    LineEditor editor(text, maxLength, width);
    const auto widthChars = static_cast<std::size_t>(width);
    std::string lastDrawn;  // empty: the first pass draws every character
    int previousCursor = editor.cursor();
    while (!editor.done()) {
        editor.beginPass();

        // Only the characters that changed are erased and drawn again.
        std::string fresh = padRight(text, widthChars).substr(0, widthChars);
        const std::string freshWhole = fresh;
        for (std::size_t i = 0; i < widthChars; ++i) {
            if (i < lastDrawn.size() && fresh[i] == lastDrawn[i]) {
                fresh[i] = ' ';
                lastDrawn[i] = ' ';
            }
        }
        draw.DrawShadowText(x, y, kFrameColour, kFrameColour, lastDrawn);
        draw.DrawShadowText(x, y, kShadowColour, kTextColour, fresh);
        lastDrawn = freshWhole;

        // The overwrite cursor is two lines thick, the insert cursor one: the lower underscore is
        // drawn last, so the upper one's shadow does not cover it.
        const int oldX = x + (previousCursor - 1) * kCharWidth;
        draw.DrawShadowText(oldX, y + 3, kFrameColour, kFrameColour, kCursorGlyph);
        draw.DrawShadowText(oldX, y + 2, kFrameColour, kFrameColour, kCursorGlyph);
        const int newX = x + (editor.cursor() - 1) * kCharWidth;
        draw.DrawShadowText(newX, y + 2, kShadowColour, kCursorColour, kCursorGlyph);
        if (!editor.insertMode()) draw.DrawShadowText(newX, y + 3, kShadowColour, kCursorColour, kCursorGlyph);
        previousCursor = editor.cursor();

        kit_.machine.poll();
        platform::Event event;
        kit_.mouse.GetKeyEvent(event);
        editor.press(event.kind == platform::EvKeyDown ? event.keyCode : 0);
    }
    return editor.result();
}

void FileNamePrompt::showWriteError() { showMessage(kWriteError, kErrorColour); }

void FileNamePrompt::showSavedHere() { showMessage(kSavedHere, kTextColour); }

void FileNamePrompt::showMessage(std::string_view text, int colour) {
    hideCursor();
    drawBox();
    kit_.primitives.DrawShadowText(boxX() + 6, boxY() + 4, kShadowColour, colour, text);
    const std::uint32_t start = kit_.machine.bios().ticks();
    for (;;) {
        const std::uint32_t now = kit_.machine.bios().ticks();
        // The count starts again at midnight; a wait that spans it simply ends there.
        if (now < start || now - start >= kErrorTicks) break;
        kit_.machine.poll();
    }
    removeBox();
    showCursor();
}

views::SaveDialogue FileNamePrompt::saveDialogue() {
    return {[this](std::string& name, std::string_view extension) { return askFileName(name, extension); },
            [this] { showWriteError(); }, [this] { showSavedHere(); }};
}

}  // namespace app
