#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ScreenTestRig.h"
#include "machine/DisplaySink.h"
#include "platform/MouseKit.h"
#include "platform/VideoModeLayer.h"
#include "screen/DrawingStack.h"
#include "screen/Palette.h"
#include "screen/Retrace.h"

namespace screen_test {
namespace {

class RefusingDisplay : public machine::DisplaySink {
public:
    bool enterMode(uint8_t mode, std::string& reason) override {
        if (mode != 0x12) return true;
        reason = "no window";
        return false;
    }
};

TEST(GraphicsModeStart, FailedStartPrintsTheLibraryTextAndEndsWithCodeOne) {
    std::ostringstream console;
    machine::MachineConfig config = quietMachine();
    config.dos.console = &console;
    machine::Machine machine(config);
    RefusingDisplay display;
    machine.setDisplay(&display);
    screen::DrawingStack drawing(machine);
    screen::GraphicsMode& mode = drawing.graphics;

    bool returned = false;
    const int code = machine.run([&] {
        mode.Start();
        mode.InitGraphics();
        returned = true;
    });
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(returned);
    EXPECT_EQ(mode.Driver, platform::GrDisplayRefused);
    EXPECT_EQ(console.str(),
              "Graphics init error: " + drawing.library.graphErrorMsg(platform::GrDisplayRefused) + "\n");
    EXPECT_NE(console.str().find("no window"), std::string::npos);
}

TEST_F(ScreenRig, StartChoosesDetectionInTheVgaMode) {
    EXPECT_EQ(mode.Driver, platform::VgaDriver);  // detected
    EXPECT_EQ(mode.Mode, platform::VgaHiMode);
    EXPECT_EQ(machine.videoBios().mode(), 0x12);
}

// The start-up and shutdown orders: the layer's mode set reloads the BIOS palette, which is the
// one saved and, at the end, given back with the BIOS mode found at start.
TEST(GraphicsModeStart, EnterSetsTheProgramPaletteAndLeaveGivesBackTheTextMode) {
    machine::Machine machine(quietMachine());
    screen::DrawingStack drawing(machine);
    screen::GraphicsMode& mode = drawing.graphics;
    platform::VideoModeLayer layer(machine, drawing.mouse);
    screen::Palette palette(machine, drawing.library);
    const machine::DacColour defaultTwenty = machine.vga().dacEntry(20);

    mode.Start();
    ASSERT_TRUE(mode.enter(layer, palette, false));
    EXPECT_EQ(machine.videoBios().mode(), 0x12);
    EXPECT_EQ(machine.vga().dacEntry(20), (machine::DacColour{32, 32, 32}));  // colour 6
    EXPECT_EQ(palette.savedColours()[18], defaultTwenty.red);

    mode.leave(layer, palette);
    EXPECT_EQ(machine.videoBios().mode(), 0x03);
    EXPECT_FALSE(drawing.library.isOpen());
    EXPECT_FALSE(layer.active());
}

TEST(GraphicsModeStart, GreyScaleEntersWithGreyColours) {
    machine::Machine machine(quietMachine());
    screen::DrawingStack drawing(machine);
    screen::GraphicsMode& mode = drawing.graphics;
    platform::VideoModeLayer layer(machine, drawing.mouse);
    screen::Palette palette(machine, drawing.library);
    mode.Start();
    ASSERT_TRUE(mode.enter(layer, palette, true));
    const machine::DacColour nine = machine.vga().dacEntry(57);  // colour 9: 25, 32, 54
    EXPECT_EQ(nine.red, nine.blue);
    EXPECT_EQ(nine.green, nine.blue);
}

TEST_F(ScreenRig, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
    screen::WaitRetrace(machine);
    const machine::Nanos first = machine.clock().now();
    EXPECT_TRUE(machine.inb(0x3DA) & 0x08);
    // Called inside the retrace it lets that one pass and waits for the next frame's.
    screen::WaitRetrace(machine);
    const machine::Nanos second = machine.clock().now();
    EXPECT_TRUE(machine.inb(0x3DA) & 0x08);
    const double frame = 1e9 / 60.0;
    EXPECT_NEAR(static_cast<double>(second - first), frame, frame / 50);
}

}  // namespace
}  // namespace screen_test
