#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Rect.h"
#include "views/DataFileSaver.h"

namespace screen {
struct DrawingKit;
}

namespace app {

// The modal prompt for a data file's name: a small box on the main window's frame, between the
// save button and the view buttons, with an 8-character field and the file type's extension.
// It polls the keyboard in its own loop (a poll point each pass, so machine time passes); no
// frame cycle runs meanwhile and the mouse cursor is hidden.
class FileNamePrompt {
public:
    static constexpr int kFieldLength = 8;
    static constexpr int kBoxWidth = 107;
    static constexpr int kBoxHeight = 16;
    // The frame's colour, which also erases; the field's text and shadow colours.
    static constexpr int kFrameColour = 6;
    static constexpr int kTextColour = 5;
    static constexpr int kShadowColour = 0;
    static constexpr int kCursorColour = 15;
    static constexpr int kErrorColour = 4;
    static constexpr std::string_view kWriteError = "Write error";
    static constexpr std::string_view kSavedHere = "Saved to ./";
    // How long the write error stays in the box: 36 BIOS ticks, about two seconds.
    static constexpr std::uint32_t kErrorTicks = 36;

    FileNamePrompt(screen::DrawingKit& kit, const platform::Rect& mainRect);

    // Sets name to "noname" and lets the user edit it in the box; true when a non-empty name is
    // confirmed with Enter, false on Esc. The box is gone again when it returns.
    bool askFileName(std::string& name, std::string_view extension);

    // The line editor at (x, y): the text is edited in place, at most maxLength characters, in
    // a field of width characters. True on Enter with a non-empty text, false on Esc.
    bool editLine(std::string& text, int maxLength, int width, int x, int y);

    // A save that failed: "Write error" in the prompt's box for about two seconds of machine
    // time, then the box is removed as after a prompt.
    void showWriteError();

    // askFileName and showWriteError as a data-file saver asks for them.
    [[nodiscard]] views::SaveDialogue saveDialogue();

    // A save that went to the current folder, as the program's own could not be written to:
    // "Saved to ./" in the prompt's box for as long, in the field's colour.
    void showSavedHere();

    // Where the box stands now: (MainRect.x2 - 224, MainRect.y2 - 27), its top-left corner.
    [[nodiscard]] int boxX() const { return mainRect_.x2 - 224; }
    [[nodiscard]] int boxY() const { return mainRect_.y2 - 27; }

private:
    void showMessage(std::string_view text, int colour);
    void drawBox();
    void removeBox();
    void hideCursor();
    void showCursor();

    screen::DrawingKit& kit_;
    const platform::Rect& mainRect_;
};

}  // namespace app
