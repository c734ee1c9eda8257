#include "screen/GraphicsMode.h"

#include <string>

#include "machine/Pc.h"
#include "platform/GraphLibrary.h"
#include "platform/VideoModeLayer.h"
#include "screen/Palette.h"
#include "screen/Primitives.h"

namespace screen {

namespace {
constexpr int kStartFailureExitCode = 1;
}  // namespace

GraphicsMode::GraphicsMode(machine::Pc& machine, platform::GraphLibrary& library, Primitives& primitives)
    : machine_(machine), library_(library), primitives_(primitives) {}

void GraphicsMode::Start() {
    MoveRect = [this](int x1, int y1, int x2, int y2, int dx, int dy) {
        primitives_.MoveScreenRect(x1, y1, x2, y2, dx, dy);
    };
    library_.installUserDriver("EGAVGA", [] { return platform::VgaHiMode; });
    library_.registerDriver(platform::egaVgaDriverImage());
    Driver = platform::DetectDriver;
    Mode = platform::VgaHiMode;
}

void GraphicsMode::InitGraphics() {
    library_.initGraph(Driver, Mode, "");
    const int result = library_.graphResult();
    if (result == platform::GrOk) return;
    // The driver field carries the code of the failed start; the result is the same code.
    const int code = Driver < 0 ? Driver : result;
    machine_.dos().printLine("Graphics init error: " + library_.graphErrorMsg(code));
    machine_.dos().terminate(kStartFailureExitCode);
}

bool GraphicsMode::enter(platform::VideoModeLayer& layer, Palette& palette, bool greyScale) {
    InitGraphics();
    layer.selectMode(platform::VideoModeLayer::Vga640x480Entry);
    if (!layer.activate()) return false;
    palette.SavePalette();
    palette.SetPalette16(ProgramPalette);
    if (greyScale) palette.SetGreyPalette();
    return true;
}

void GraphicsMode::leave(platform::VideoModeLayer& layer, Palette& palette) {
    palette.RestorePalette();
    layer.deactivate();
    library_.closeGraph();
}

}  // namespace screen
