#include <functional>

#include "ScreenTestRig.h"
#include "screen/Glyphs.h"

namespace screen_test {
namespace {

struct BadCall {
    const char* name;
    std::function<void(screen::Primitives&, screen::GlyphDrawing&)> draw;
    friend std::ostream& operator<<(std::ostream& out, const BadCall& c) { return out << c.name; }
};

class BadInputTest : public ScreenRig, public ::testing::WithParamInterface<BadCall> {};

// Coordinates off the screen or in the wrong order are the caller's mistake; they end promptly
// (the program's 16-bit coordinates wrap), write only inside video memory and leave the normal
// state.
TEST_P(BadInputTest, EndsCleanlyInTheNormalState) {
    GetParam().draw(primitives, glyphs);
    EXPECT_TRUE(inNormalState(machine.vga()));
    EXPECT_TRUE(machine.interruptsEnabled());
}

using P = screen::Primitives;
using G = screen::GlyphDrawing;

INSTANTIATE_TEST_SUITE_P(
    Calls, BadInputTest,
    ::testing::Values(BadCall{"lineFarOff", [](P& p, G&) { p.DrawLine(-30000, -5, 70000, 900, 3); }},
                      BadCall{"lineNegative", [](P& p, G&) { p.DrawLine(-7, -3, -1, -9, 3); }},
                      BadCall{"barHuge", [](P& p, G&) { p.FillBar(-100, -100, 700, 500, 3); }},
                      BadCall{"barNegative", [](P& p, G&) { p.FillBar(-9, -9, -2, -2, 3); }},
                      BadCall{"bevelInsideOut", [](P& p, G&) { p.DrawBevelBox(50, 50, 40, 40, 3, -2, -3, 1, 2); }},
                      BadCall{"moveEmpty", [](P& p, G&) { p.MoveScreenRect(60, 10, 5, 30, 3, 2); }},
                      BadCall{"moveWiderThanTheScreen", [](P& p, G&) { p.MoveScreenRect(-100, 0, 700, 10, 3, 2); }},
                      BadCall{"moveOffTheScreen", [](P& p, G&) { p.MoveScreenRect(600, 470, 639, 479, 37, 20); }},
                      BadCall{"textTooLong", [](P& p, G&) { p.DrawShadowText(0, 0, 8, 15, std::string(1000, 'x')); }},
                      BadCall{"glyphRowsBeyondItsEnd",
                              [](P&, G& g) { g.DrawGlyph(screen::glyphs::Sharp, 500, 630, 470, 1); }},
                      BadCall{"glyphNegativeRows", [](P&, G& g) { g.DrawGlyph(screen::glyphs::Sharp, -5, 0, 0, 1); }},
                      BadCall{"noteOffTheTop", [](P&, G& g) { g.DrawNote(8, 0, 97, screen::SixteenthNote, 1); }},
                      BadCall{"noteIndexNegative", [](P&, G& g) { g.EraseNote(100, 100, -1, screen::QuarterNote); }},
                      BadCall{"staffNoSegments", [](P&, G& g) { g.DrawStaffLines(100, 100, -4); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ScreenRig, GlyphRowsAreCutToTheGlyph) {
    glyphs.DrawGlyph(screen::glyphs::Sharp, 500, 80, 100, 2);
    for (const auto& [x, y] : screen().withColour(2)) EXPECT_LT(y, 112);
}

}  // namespace
}  // namespace screen_test
