#pragma once

#include "platform/Rect.h"

namespace screen {
struct DrawingKit;
}

namespace app {

class MainWindow;

// Moves the screen rectangle r and its pixels by (dx, dy), kept on the screen: dx and dy are
// cut so that r stays within 0..639 x 0..479 and come back as the distance really moved. The
// copy starts on a vertical retrace; the background the window uncovers is repainted with the
// desktop pattern in at most two bars; the fill goes back to solid colour 1. A step of (0, 0)
// paints nothing.
void moveWindow(screen::DrawingKit& kit, int& dx, int& dy, platform::Rect& r);

// Drags the main window while the left button stays down: each mouse step moves the window,
// its title bar and its toolbar. A window stopped at a screen edge does not catch up with the
// mouse afterwards; the grip point slides. No frame cycle runs meanwhile.
void dragMainWindow(MainWindow& window);

}  // namespace app
