#include "ScreenTestRig.h"

namespace screen_test {
namespace {

using screen::LightColour;
using screen::ShadowColour;

TEST_F(ScreenRig, FrameCornersBelongToTheTopLeftColourExceptBottomRight) {
    primitives.DrawFrame(10, 10, 20, 15, 2, 1, 14, 4);
    const ScreenPixels s = screen();
    EXPECT_EQ(s.withColour(14), unite(box(8, 9, 22, 9), box(8, 10, 8, 16)));
    EXPECT_EQ(s.withColour(4), unite(box(9, 16, 22, 16), box(22, 10, 22, 15)));
    EXPECT_EQ(s.notColour(0).size(), s.withColour(14).size() + s.withColour(4).size());
}

// The colours of a box (0,0)-(9,9) with one ring of outer bevel, filled with colour 3.
TEST_F(ScreenRig, RaisedOuterBevelOwnsItsCornersAsDrawn) {
    primitives.DrawBevelBox(0, 0, 9, 9, 1, 0, 0, 3, 5);
    const ScreenPixels s = screen();
    EXPECT_EQ(s.withColour(3), box(1, 1, 8, 8));
    EXPECT_EQ(s.withColour(LightColour), unite(box(0, 0, 8, 0), box(0, 1, 0, 8)));
    EXPECT_EQ(s.withColour(ShadowColour), unite(box(9, 0, 9, 8), box(0, 9, 9, 9)));
}

TEST_F(ScreenRig, SunkenOuterBevelHasLightOnlyRightAndBottom) {
    primitives.DrawBevelBox(0, 0, 9, 9, -1, 0, 0, 3, 5);
    const ScreenPixels s = screen();
    EXPECT_EQ(s.withColour(3), box(1, 1, 8, 8));
    EXPECT_EQ(s.withColour(LightColour), unite(box(9, 1, 9, 8), box(1, 9, 9, 9)));
    EXPECT_EQ(s.withColour(ShadowColour), unite(box(0, 0, 9, 0), box(0, 1, 0, 9)));
}

struct BevelCase {
    int outer;
    int inner;
};

class BevelRingsTest : public ScreenRig, public ::testing::WithParamInterface<BevelCase> {};

// Where light meets shadow (top-right, bottom-left) the outer bevel is always shadow and the
// inner bevel always light; between them the border ring is all border colour.
TEST_P(BevelRingsTest, MixedCornersFollowTheBevelKind) {
    const auto [outer, inner] = GetParam();
    primitives.DrawBevelBox(0, 0, 15, 15, outer, 1, inner, 3, 4);
    const ScreenPixels s = screen();
    EXPECT_EQ(s.at(15, 0), ShadowColour);
    EXPECT_EQ(s.at(0, 15), ShadowColour);
    EXPECT_EQ(s.at(0, 0), outer > 0 ? LightColour : ShadowColour);
    EXPECT_EQ(s.at(15, 15), outer > 0 ? ShadowColour : LightColour);
    PixelSet borderRing = box(1, 1, 14, 14);
    for (const Pixel& p : box(2, 2, 13, 13)) borderRing.erase(p);
    EXPECT_EQ(s.withColour(4), borderRing);
    EXPECT_EQ(s.at(13, 2), LightColour);
    EXPECT_EQ(s.at(2, 13), LightColour);
    EXPECT_EQ(s.at(2, 2), inner > 0 ? LightColour : ShadowColour);
    EXPECT_EQ(s.at(13, 13), inner > 0 ? ShadowColour : LightColour);
    EXPECT_EQ(s.withColour(3), box(3, 3, 12, 12));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BevelRingsTest,
                         ::testing::Values(BevelCase{1, 1}, BevelCase{1, -1}, BevelCase{-1, 1}, BevelCase{-1, -1}));

TEST_F(ScreenRig, ShadowTextIsTheLibraryTextOverItsShadow) {
    library.setTextJustify(platform::LeftText, platform::TopText);
    library.setColour(15);
    library.outTextXY(100, 50, "Ag");
    const PixelSet text = screen().withColour(15);
    ASSERT_FALSE(text.empty());
    primitives.FillBar(0, 0, 639, 479, 0);

    library.setTextJustify(platform::RightText, platform::BottomText);
    primitives.DrawShadowText(100, 50, 8, 15, "Ag");
    const ScreenPixels s = screen();
    EXPECT_EQ(s.withColour(15), text);
    PixelSet shadow;
    for (const auto& [x, y] : text)
        if (!text.contains({x + 1, y + 1})) shadow.insert({x + 1, y + 1});
    EXPECT_EQ(s.withColour(8), shadow);
    EXPECT_EQ(library.getColour(), 15);
}

}  // namespace
}  // namespace screen_test
