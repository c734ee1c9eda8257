#include "views/CentsMeter.h"

#include <string>

#include "TuningViewRig.h"
#include "screen/Glyphs.h"

namespace views_test {
namespace {

// The meter's place at start-up: owner (108, 120) plus (26, 170).
constexpr int kRelLeft = 26;
constexpr int L = 134;
constexpr int T = 290;
constexpr int kMid = T + 6;  // a row through the marker's fill

class CentsMeterTest : public TuningViewRig {
protected:
    views::CentsMeter& make(bool greyScale = false) {
        meter = views::makeWindow<views::CentsMeter>(kit, mainRect, greyScale, current);
        return *meter;
    }
    void frame(int cents, int tolerance, bool outOfRange = false) {
        beginFrame();
        set(current, outOfRange ? -1 : 58, cents, tolerance, "", outOfRange);
        meter->Update();
        endFrame();
    }
    // A raised marker from x1 to x2 (absolute): light top-left ring, dark bottom-right ring,
    // the fill between.
    void expectMarker(int x1, int x2, int fill, int top = T) {
        const int mid = top + 6;
        EXPECT_EQ(pixel(x1, mid), 15) << x1;
        EXPECT_EQ(pixel(x2, mid), 8) << x2;
        EXPECT_EQ(pixel(x1, top + 1), 15);
        EXPECT_EQ(pixel(x2, top + 12), 8);
        for (int x = x1 + 1; x < x2; ++x) {
            EXPECT_EQ(pixel(x, mid), fill) << x;
            EXPECT_EQ(pixel(x, top + 11), fill) << x;
        }
    }
    std::unique_ptr<views::CentsMeter> meter;
};

TEST_F(CentsMeterTest, ConstructorDrawsTheSunkenBoxTheLabelTheShadowedScaleAndTheCentredMarker) {
    make();
    // Sunken by one pixel: dark top and left, light bottom and right.
    EXPECT_EQ(pixel(L + 40, T), 8);
    EXPECT_EQ(pixel(L, T + 7), 8);
    EXPECT_EQ(pixel(L + 40, T + 13), 15);
    EXPECT_EQ(pixel(L + 124, T + 7), 15);
    EXPECT_EQ(pixel(L + 20, T + 7), 5);
    // The label above the box, colour 0 over a colour-15 shadow.
    const PixelSet label = textPixels("Percents", L + 32, T - 10);
    for (const auto& [x, y] : label) EXPECT_EQ(pixel(x, y), 0);
    EXPECT_EQ(withColour(0, L + 32, T - 10, L + 96, T - 2), label);
    // The scale below the box in colour 4 over its colour-15 copy one pixel right and down: the
    // zero tick (column 50 of the scale) at L+62, the +-50 ticks at L+12 and L+112.
    for (int x : {L + 12, L + 62, L + 112}) {
        EXPECT_EQ(pixel(x, T + 14), 4) << x;
        EXPECT_EQ(pixel(x + 1, T + 15), 15) << x;
    }
    PixelSet scale;
    for (std::size_t i = 0; i < screen::glyphs::CentsScale.size(); ++i) {
        const PixelSet part = bitmapPixels(screen::glyphs::CentsScale[i], L + 12 + 8 * static_cast<int>(i), T + 14);
        scale.insert(part.begin(), part.end());
    }
    EXPECT_EQ(withColour(4, L - 10, T + 14, L + 130, T + 27), scale);
    // The marker at the centre, filled with the trace colour.
    EXPECT_EQ(meter->markerLeft(), kRelLeft + 61);
    EXPECT_EQ(meter->markerRight(), kRelLeft + 63);
    expectMarker(L + 61, L + 63, 5);
}

struct MarkerCase {
    int cents;
    int tolerance;
    int left;  // offset from the meter's left
    int right;
};

class MarkerPlace : public CentsMeterTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerPlace, MarkerSpansTwiceTheToleranceAroundTheDeviationAndStaysInTheBox) {
    const MarkerCase c = GetParam();
    make();
    frame(c.cents, c.tolerance);
    EXPECT_EQ(meter->markerLeft(), kRelLeft + c.left);
    EXPECT_EQ(meter->markerRight(), kRelLeft + c.right);
    expectMarker(L + c.left, L + c.right, 6);
    // Nothing else of the box's inside is marked.
    for (int x = L + 1; x <= L + 123; ++x) {
        if (x < L + c.left || x > L + c.right) {
            EXPECT_EQ(pixel(x, kMid), 5) << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CentsMeter, MarkerPlace,
                         ::testing::Values(MarkerCase{0, 1, 61, 63}, MarkerCase{0, 4, 58, 66},
                                           MarkerCase{70, 1, 120, 122}, MarkerCase{-70, 1, 2, 4},
                                           MarkerCase{50, 1, 111, 113}, MarkerCase{-50, 2, 10, 14},
                                           MarkerCase{59, 2, 118, 122}, MarkerCase{-60, 3, 2, 8},
                                           MarkerCase{32767, 4, 114, 122}, MarkerCase{-32768, 4, 2, 10}),
                         [](const ::testing::TestParamInfo<MarkerCase>& place) {
                             const int c = place.param.cents;
                             return (c < 0 ? "minus" + std::to_string(-c) : "plus" + std::to_string(c)) + "_w" +
                                    std::to_string(place.param.tolerance);
                         });

TEST_F(CentsMeterTest, AnOutOfRangeFrameGreysTheMarkerWhereItIs) {
    make();
    frame(0, 1, true);  // silence right after start-up: still at the centre
    EXPECT_EQ(meter->markerLeft(), kRelLeft + 61);
    expectMarker(L + 61, L + 63, 5);

    frame(20, 2);
    expectMarker(L + 80, L + 84, 6);
    frame(0, 1, true);
    EXPECT_EQ(meter->markerLeft(), kRelLeft + 80);
    EXPECT_EQ(meter->markerRight(), kRelLeft + 84);
    expectMarker(L + 80, L + 84, 5);
    // The next valid frame takes the greyed marker away.
    frame(-10, 1);
    for (int x = L + 80; x <= L + 84; ++x) EXPECT_EQ(pixel(x, kMid), 5) << x;
    expectMarker(L + 51, L + 53, 6);
}

TEST_F(CentsMeterTest, WithTheGreyPaletteTheBoxAndTheErasedMarkerAreColour15) {
    make(true);
    EXPECT_EQ(meter->fillColour, 15);
    EXPECT_EQ(meter->traceColour, 15);
    EXPECT_EQ(pixel(L + 20, kMid), 15);
    expectMarker(L + 61, L + 63, 15);
    frame(-30, 1);
    for (int x = L + 61; x <= L + 63; ++x) EXPECT_EQ(pixel(x, kMid), 15) << x;
    expectMarker(L + 31, L + 33, 6);
    frame(0, 1, true);
    expectMarker(L + 31, L + 33, 5);
}

TEST_F(CentsMeterTest, AfterTheMainWindowMovedTheMarkerIsDrawnAtTheNewPlace) {
    make();
    // As a drag leaves it: the pixels moved along with the owner rectangle.
    primitives.MoveScreenRect(mainRect.x1, mainRect.y1, mainRect.x2, mainRect.y2, -100, 40);
    mainRect.move(-100, 40);
    frame(10, 1);
    expectMarker(L - 100 + 71, L - 100 + 73, 6, T + 40);
    for (int x = L - 100 + 60; x <= L - 100 + 64; ++x) EXPECT_EQ(pixel(x, kMid + 40), 5) << x;  // old marker gone
    EXPECT_EQ(meter->markerLeft(), kRelLeft + 71);  // the edges stay owner-relative
}

}  // namespace
}  // namespace views_test
