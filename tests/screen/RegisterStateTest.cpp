#include <functional>

#include "ScreenTestRig.h"
#include "screen/Glyphs.h"

namespace screen_test {
namespace {

struct Step {
    const char* name;
    std::function<void(screen::Primitives&, screen::GlyphDrawing&)> draw;
    friend std::ostream& operator<<(std::ostream& out, const Step& s) { return out << s.name; }
};

class RegisterStateTest : public ScreenRig, public ::testing::WithParamInterface<Step> {};

// Every primitive finds the controller in the normal state and leaves it so, interrupts on.
TEST_P(RegisterStateTest, LeavesTheNormalState) {
    ASSERT_TRUE(inNormalState(machine.vga()));
    GetParam().draw(primitives, glyphs);
    EXPECT_TRUE(inNormalState(machine.vga()));
    EXPECT_TRUE(machine.interruptsEnabled());
}

using P = screen::Primitives;
using G = screen::GlyphDrawing;

INSTANTIATE_TEST_SUITE_P(
    Primitives, RegisterStateTest,
    ::testing::Values(Step{"DrawLineVertical", [](P& p, G&) { p.DrawLine(10, 5, 10, 50, 3); }},
                      Step{"DrawLineHorizontal", [](P& p, G&) { p.DrawLine(3, 7, 90, 7, 3); }},
                      Step{"DrawLineSlanted", [](P& p, G&) { p.DrawLine(0, 0, 300, 77, 3); }},
                      Step{"DrawHLine", [](P& p, G&) { p.DrawHLine(1, 100, 9, 4); }},
                      Step{"DrawVLine", [](P& p, G&) { p.DrawVLine(1, 10, 90, 4); }},
                      Step{"FillBar", [](P& p, G&) { p.FillBar(3, 3, 200, 100, 5); }},
                      Step{"FillBarEmpty", [](P& p, G&) { p.FillBar(8, 0, 7, 0, 5); }},
                      Step{"DrawFrame", [](P& p, G&) { p.DrawFrame(20, 20, 80, 60, 1, 1, 15, 8); }},
                      Step{"DrawBevelBox", [](P& p, G&) { p.DrawBevelBox(20, 20, 80, 60, 2, 1, -2, 7, 1); }},
                      Step{"DrawShadowText", [](P& p, G&) { p.DrawShadowText(20, 20, 8, 15, "KORAVEL"); }},
                      Step{"MoveScreenRectAligned", [](P& p, G&) { p.MoveScreenRect(5, 10, 60, 30, 8, 0); }},
                      Step{"MoveScreenRectShifted", [](P& p, G&) { p.MoveScreenRect(5, 10, 60, 30, 3, 2); }},
                      Step{"DrawGlyphAligned", [](P&, G& g) { g.DrawGlyph(screen::glyphs::Sharp, 12, 80, 80, 2); }},
                      Step{"DrawGlyphShifted", [](P&, G& g) { g.DrawGlyph(screen::glyphs::Sharp, 12, 83, 80, 2); }},
                      Step{"DrawStaffLines", [](P&, G& g) { g.DrawStaffLines(100, 100, 10); }},
                      Step{"DrawClefs", [](P&, G& g) { g.DrawClefs(100, 100, 1); }},
                      Step{"DrawNote", [](P&, G& g) { g.DrawNote(120, 100, 86, screen::EighthNote, 1); }},
                      Step{"EraseNote", [](P&, G& g) { g.EraseNote(120, 100, 86, screen::EighthNote); }},
                      Step{"DrawCentsScale", [](P&, G& g) { g.DrawCentsScale(100, 300, 0); }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace screen_test
