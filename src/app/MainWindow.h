#pragma once

#include <functional>
#include <string_view>

#include "app/Toolbar.h"
#include "app/Version.h"
#include "platform/Rect.h"

namespace settings {
struct Settings;
}

namespace screen {
struct DrawingKit;
}

namespace app {

// The title bar's text.
inline constexpr std::string_view MainWindowTitle = "Koravel 1.03";
static_assert(MainWindowTitle.ends_with(kVersion), "the title gives the version");

// The program's buttons, 19x19, in their order: run, stop (down), pause, save, a button for each
// view (the starting view's down), quit.
void addProgramButtons(Toolbar& toolbar);

// The main window: its rectangle, its title bar and its toolbar with the program's buttons.
// The windows inside it hold a reference to MainRect and follow it when it moves.
class MainWindow {
public:
    // MainRect and TitleRect at their start-up places, the toolbar at (MainRect.x2 - 323,
    // MainRect.y2 - 29) with the program's buttons.
    MainWindow(screen::DrawingKit& kit, const settings::Settings& settings);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The frame, the inner panel, the title bar with its text and the toolbar, with the cursor
    // hidden; createWindows (the indicators, then the initial view) runs before the cursor
    // comes back.
    void drawMainWindow(const std::function<void()>& createWindows = {});
    // The title bar's text drawn anew, centred as the program's own title is.
    void showTitle(std::string_view text);

    // The mouse kit's move hook: the pointing cursor over a button, the arrow elsewhere in the
    // window, the clock (when the setting asks for it) outside.
    void cursorHook();
    // cursorHook as the kit takes it.
    [[nodiscard]] std::function<void()> moveHook() {
        return [this] { cursorHook(); };
    }

    screen::DrawingKit& kit;
    platform::Rect MainRect;
    platform::Rect TitleRect;
    Toolbar toolbar;

private:
    const settings::Settings& settings_;
};

}  // namespace app
