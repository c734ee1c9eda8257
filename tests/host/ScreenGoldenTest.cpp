// The program's drawing code, every primitive, the glyphs and text in one scene, rendered by the
// card and compared pixel for pixel with the picture checked in. KORAVEL_UPDATE_GOLDEN=1 writes
// the picture anew instead (look at it before committing it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/run/Png.h"
#include "host/run/ScreenImage.h"
#include "machine/Machine.h"
#include "platform/GraphLibrary.h"
#include "screen/DrawingStack.h"
#include "screen/GlyphDrawing.h"
#include "screen/Glyphs.h"
#include "screen/GraphicsMode.h"
#include "screen/Palette.h"
#include "screen/Primitives.h"

namespace {

const std::string kGolden = std::string(KORAVEL_TEST_DATA_DIR) + "/golden/screen_scene.png";

void drawScene(machine::Machine& machine, platform::GraphLibrary& library, screen::Primitives& draw,
               screen::GlyphDrawing& glyphs) {
    screen::Palette palette(machine, library);
    palette.SetPalette16(screen::ProgramPalette);

    draw.FillBar(0, 0, 639, 479, 1);
    // A main window: frame, bevelled body, sunken panels, a title in shadow text.
    draw.DrawFrame(20, 20, 463, 256, 1, 1, 15, 0);
    draw.DrawBevelBox(20, 20, 463, 256, 2, 1, -1, 7, 4);
    draw.FillBar(26, 26, 457, 40, 9);
    draw.DrawShadowText(32, 30, 0, 15, "KORAVEL 1.03  screen test");

    // A note panel: grand staff, clefs and notes of every kind, sharps, marks and ledger lines.
    draw.DrawBevelBox(30, 50, 300, 160, -1, 0, 0, 15, 0);
    glyphs.StaffColour = 6;
    glyphs.DrawStaffLines(40, 62, 32);
    glyphs.DrawClefs(40, 62, 0);
    const int notes[][3] = {{72, 13, 4},  {88, 15, 16}, {104, 25, 8}, {120, 49, 4}, {136, 59, 2}, {152, 60, 1},
                            {168, 61, 4}, {184, 72, 2}, {200, 84, 1}, {224, 86, 4}, {248, 88, 3}, {280, 97, 4}};
    for (const auto& [x, note, kind] : notes) glyphs.DrawNote(x, 62, note, kind, note == 61 ? 10 : 0);
    glyphs.EraseNote(120, 62, 49, 4);  // drawn and erased again: the staff is whole

    // A view: sunken, with a trace of 137 segments and its axes.
    draw.DrawBevelBox(310, 50, 455, 160, -1, 1, 1, 15, 8);
    int previousY = 105;
    for (int i = 1; i <= 137; ++i) {
        const int y = 105 - static_cast<int>(std::lround(45 * std::sin(i / 11.0) * std::cos(i / 31.0)));
        draw.DrawLine(314 + i - 1, previousY, 314 + i, y, 10);
        previousY = y;
    }
    draw.DrawHLine(314, 451, 105, 8);
    draw.DrawVLine(314, 56, 154, 8);
    draw.DrawLine(451, 150, 320, 60, 3);
    draw.DrawLine(330, 150, 350, 60, 12);

    // The cents meter and the frequency text.
    draw.DrawBevelBox(30, 170, 170, 200, -1, 0, 0, 15, 0);
    glyphs.DrawCentsScale(48, 176, 0);
    draw.FillBar(98, 190, 102, 196, 10);
    draw.DrawBevelBox(190, 170, 300, 200, -1, 0, 0, 15, 0);
    draw.DrawShadowText(200, 181, 14, 0, "440.00 Hz");

    // Toolbar buttons, raised and pressed, and sharps on odd columns.
    for (int b = 0; b < 6; ++b) draw.DrawBevelBox(310 + 24 * b, 210, 331 + 24 * b, 231, b % 2 ? -1 : 2, 0, 0, 7, 0);
    for (int i = 0; i < 8; ++i) glyphs.DrawGlyph(screen::glyphs::Sharp, 12, 40 + 9 * i, 215, 2 + i);

    // The window dragged by a step of each method, on the patterned desktop.
    for (int y = 300; y < 480; y += 4) draw.DrawHLine(0, 639, y, 5);
    for (int xx = 0; xx < 640; xx += 6) draw.DrawVLine(xx, 300, 479, 12);
    draw.MoveScreenRect(20, 20, 250, 120, 3, 282);
    draw.MoveScreenRect(20, 170, 300, 240, 328, 230);
    draw.MoveScreenRect(328, 400, 608, 470, 5, -2);
}

TEST(ScreenGolden, SceneMatchesTheCheckedInPicture) {
    machine::MachineConfig config;
    config.soundCard.present = false;
    machine::Machine machine(config);
    screen::DrawingStack drawing(machine);
    drawing.graphics.Start();
    drawing.graphics.InitGraphics();
    ASSERT_TRUE(drawing.library.isOpen());
    drawScene(machine, drawing.library, drawing.primitives, drawing.glyphs);
    const host::RgbImage picture = host::captureScreen(machine.vga());

    const char* update = std::getenv("KORAVEL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(kGolden).parent_path());
        ASSERT_EQ(host::writePng(kGolden, picture), "");
        GTEST_SKIP() << "wrote " << kGolden;
    }

    std::string error;
    const auto golden = host::readPng(kGolden, &error);
    ASSERT_TRUE(golden) << error << " (KORAVEL_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(golden->width, picture.width);
    ASSERT_EQ(golden->height, picture.height);
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < picture.rgb.size(); i += 3)
        if (picture.rgb[i] != golden->rgb[i] || picture.rgb[i + 1] != golden->rgb[i + 1] ||
            picture.rgb[i + 2] != golden->rgb[i + 2]) {
            if (differing++ == 0) first = i / 3;
        }
    EXPECT_EQ(differing, 0u) << "first at " << first % picture.width << "," << first / picture.width;
}

}  // namespace
