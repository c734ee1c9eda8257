#include <string>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "platform/MouseKit.h"
#include "screen/Primitives.h"
#include "views/Layout.h"
#include "views/ViewBase.h"

namespace app {

namespace {
constexpr std::string_view kNoInputTitle = " - no sound input";
// The two lines stand inside the view's bevel, above the highest staff line, and each holds as
// many characters of the 8x8 font as the panel is wide.
constexpr int kLineInset = 2;
constexpr int kLineHeight = 10;
constexpr int kLines = 2;
constexpr std::size_t kLineCharacters = (views::ViewRelBounds.x2 - views::ViewRelBounds.x1 - 2 * kLineInset - 4) / 8;
constexpr int kTextColour = 4;
constexpr int kTextShadow = 0;
}  // namespace

void Program::showInputNotice(const std::string& why) {
    if (why.empty()) {
        if (inputNotice_.empty()) return;
        inputNotice_.clear();
        mainWindow->showTitle(MainWindowTitle);
        if (CurrentView) CurrentView->Draw();
        return;
    }
    if (inputNotice_.empty()) mainWindow->showTitle(std::string(MainWindowTitle) + std::string(kNoInputTitle));
    inputNotice_ = why;
    // Drawn every frame: a view that runs draws over it.
    if (!CurrentView) return;
    const platform::Rect& m = MainRect();
    const platform::Rect band =
        platform::makeRect(m.x1 + views::ViewRelBounds.x1 + kLineInset, m.y1 + views::ViewRelBounds.y1 + kLineInset,
                           m.x1 + views::ViewRelBounds.x2 - kLineInset,
                           m.y1 + views::ViewRelBounds.y1 + kLineInset + kLines * kLineHeight);
    // What gives no sound on the first line, the reason on the second.
    const std::size_t colon = why.find(": ");
    const std::string lines[kLines] = {
        why.substr(0, colon == std::string::npos ? why.size() : colon + 1).substr(0, kLineCharacters),
        colon == std::string::npos ? std::string() : why.substr(colon + 2, kLineCharacters)};
    const bool hide = mouse.MouseActive() && mouse.CursorOverlaps(band);
    if (hide) mouse.HideCursor();
    kit.primitives.FillBar(band.x1, band.y1, band.x2, band.y2, CurrentView->fillColour);
    for (int i = 0; i < kLines; ++i) {
        kit.primitives.DrawShadowText(band.x1 + 2, band.y1 + 1 + i * kLineHeight, kTextShadow, kTextColour, lines[i]);
    }
    if (hide) mouse.ShowCursor();
}

}  // namespace app
