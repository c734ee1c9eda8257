#include "app/MainWindow.h"

#include <iterator>

#include "app/Commands.h"
#include "app/ToolIcons.h"
#include "app/ViewTable.h"
#include "platform/CursorShapes.h"
#include "platform/MouseKit.h"
#include "screen/DrawingKit.h"
#include "screen/Primitives.h"
#include "settings/Settings.h"
#include "views/Layout.h"

namespace app {

namespace {

platform::Rect titleAt(const platform::Rect& main) {
    platform::Rect t = views::TitleRelBounds;
    t.move(main.x1, main.y1);
    return t;
}

constexpr int kButtonSide = 19;

struct ButtonPlace {
    int x;
    uint16_t command;
    bool down;
    const ToolIcon* icon;
};

// Two-pixel gaps inside a group, wider ones between groups; the view buttons stand between save
// and quit.
constexpr ButtonPlace kTransportAndSave[] = {
    {0, CmdRun, false, &PlayIcon},
    {21, CmdStop, true, &SquareIcon},
    {42, CmdPause, false, &TwoBarsIcon},
    {71, CmdSave, false, &CircleIcon},
};
constexpr ButtonPlace kQuit = {287, CmdQuit, false, &EjectIcon};
static_assert(std::size(kTransportAndSave) + kViewCount + 1 <= Toolbar::kMaxButtons,
              "every button has its slot in the toolbar");

constexpr int kButtonCursorColour = 13;
constexpr int kArrowCursorColour = 11;
constexpr int kClockCursorColour = 2;

}  // namespace

void addProgramButtons(Toolbar& toolbar) {
    const auto add = [&toolbar](const ButtonPlace& p) {
        toolbar.addButton(p.x, 0, kButtonSide, kButtonSide, p.command, p.down, nullptr, p.icon);
    };
    for (const ButtonPlace& p : kTransportAndSave) add(p);
    for (const ViewKind& kind : ViewKinds) add({kind.buttonX, kind.command, &kind == &startingView(), kind.icon});
    add(kQuit);
}

MainWindow::MainWindow(screen::DrawingKit& drawingKit, const settings::Settings& settings)
    : kit(drawingKit),
      MainRect(views::MainRectAtStart),
      TitleRect(titleAt(views::MainRectAtStart)),
      toolbar(drawingKit, views::MainRectAtStart.x2 - views::ToolbarFromRight,
              views::MainRectAtStart.y2 - views::ToolbarFromBottom),
      settings_(settings) {
    addProgramButtons(toolbar);
}

void MainWindow::drawMainWindow(const std::function<void()>& createWindows) {
    auto& mouse = kit.mouse;
    auto& draw = kit.primitives;
    if (mouse.MouseActive()) mouse.HideCursor();

    const platform::Rect& m = MainRect;
    // A grey face inside a black rim, a raised bevel and a sunken one.
    draw.FillBar(m.x1 + 2, m.y1 + 2, m.x2 - 2, m.y2 - 2, 6);
    draw.DrawFrame(m.x1, m.y1, m.x2, m.y2, 0, 0, 0, 0);
    draw.DrawFrame(m.x1, m.y1, m.x2, m.y2, -1, -1, 15, 8);
    draw.DrawFrame(m.x1, m.y1, m.x2, m.y2, -2, -2, 7, 4);

    // The inner panel, set into the face by four rings.
    draw.FillBar(m.x1 + 8, m.y1 + 28, m.x2 - 8, m.y2 - 40, 5);
    struct Ring {
        int topLeft;
        int bottomRight;
    };
    constexpr Ring panelRings[] = {{4, 7}, {8, 5}, {0, 0}, {15, 6}};
    int n = 4;
    for (const Ring& ring : panelRings) {
        draw.DrawFrame(m.x1 + n, m.y1 + 20 + n, m.x2 - n, m.y2 - 32 - n, 0, 0, ring.topLeft, ring.bottomRight);
        ++n;
    }

    const platform::Rect& t = TitleRect;
    draw.FillBar(t.x1 + 1, t.y1 + 1, t.x2 - 1, t.y2 - 1, 9);
    draw.DrawFrame(t.x1, t.y1, t.x2, t.y2, 0, 0, 0, 0);
    draw.DrawFrame(t.x1, t.y1, t.x2, t.y2, 2, 2, 4, 7);
    draw.DrawFrame(t.x1, t.y1, t.x2, t.y2, 1, 1, 8, 5);
    draw.DrawShadowText((t.x1 + t.x2) / 2 - 40, t.y1 + 4, 0, 15, MainWindowTitle);

    toolbar.draw();
    if (createWindows) createWindows();

    if (mouse.MouseActive()) mouse.ShowCursor();
}

void MainWindow::cursorHook() {
    auto& mouse = kit.mouse;
    const bool clock = settings_.ClockCursor;
    if (mouse.MouseInRect(MainRect)) {
        if (clock) mouse.ClockTicking(false);
        const platform::MousePoint p = mouse.MousePos();
        if (toolbar.hitTest(p.x, p.y) != 0) {
            mouse.SetCursorColour(kButtonCursorColour);
            mouse.setWantedShape(platform::CursorPointing);
        } else {
            mouse.setWantedShape(platform::CursorArrow);
            mouse.SetCursorColour(kArrowCursorColour);
        }
    } else if (clock) {
        mouse.ClockTicking(true);
        mouse.SetCursorColour(kClockCursorColour);
        mouse.setWantedShape(platform::CursorClock);
    } else {
        mouse.setWantedShape(platform::CursorArrow);
        mouse.SetCursorColour(kArrowCursorColour);
    }
}

}  // namespace app
