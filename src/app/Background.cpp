#include "app/Background.h"

#include "platform/GraphLibrary.h"

namespace app {

namespace {
constexpr platform::FillPattern kDesktopPattern{0x54, 0x74, 0x54, 0x46, 0x55, 0x15, 0x56, 0x70};
constexpr int kDesktopColour = 3;
}  // namespace

void fillBackground(platform::GraphLibrary& library, int x1, int y1, int x2, int y2) {
    library.setFillPattern(kDesktopPattern, kDesktopColour);
    library.bar(x1, y1, x2, y2);
}

}  // namespace app
