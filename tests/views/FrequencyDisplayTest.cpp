#include "views/FrequencyDisplay.h"

#include <string_view>

#include "TuningViewRig.h"

namespace views_test {
namespace {

// The read-out's place at start-up: owner (108, 120) plus (182, 170); the text at (L+10, T+4).
constexpr int L = 290;
constexpr int T = 290;
constexpr int kTextX = L + 10;
constexpr int kTextY = T + 4;

class FrequencyDisplayTest : public TuningViewRig {
protected:
    void make(bool greyScale = false) {
        display = views::makeWindow<views::FrequencyDisplay>(kit, mainRect, greyScale, current, previous);
    }
    void frame(std::string_view text, bool outOfRange = false) {
        beginFrame();
        set(current, outOfRange ? -1 : 58, 0, 1, text, outOfRange);
        display->Update();
        endFrame();
    }
    // The inside of the box, within its one-pixel bevel.
    PixelSet inside(int colour) { return withColour(colour, L + 1, T + 1, L + 71, T + 13); }
    // A reading in colour 4 over its colour-0 shadow, and nothing else in the box.
    void expectReading(std::string_view text, int fill) {
        const PixelSet letters = textPixels(text, kTextX, kTextY);
        PixelSet shadow = shifted(letters, 1, 1);
        for (const auto& p : letters) shadow.erase(p);
        EXPECT_EQ(inside(4), letters);
        EXPECT_EQ(inside(0), shadow);
        EXPECT_EQ(inside(fill).size(), 71u * 13u - letters.size() - shadow.size());
    }
    std::unique_ptr<views::FrequencyDisplay> display;
};

TEST_F(FrequencyDisplayTest, ConstructorDrawsTheSunkenBoxAndItsLabelAbove) {
    make();
    EXPECT_EQ(pixel(L + 30, T), 8);
    EXPECT_EQ(pixel(L, T + 7), 8);
    EXPECT_EQ(pixel(L + 30, T + 14), 15);
    EXPECT_EQ(pixel(L + 72, T + 7), 15);
    EXPECT_EQ(inside(5).size(), 71u * 13u);
    const PixelSet label = textPixels("Hz", L + 30, T - 10);
    EXPECT_EQ(withColour(0, L + 30, T - 10, L + 46, T - 2), label);
    PixelSet shadow = shifted(label, 1, 1);
    for (const auto& p : label) shadow.erase(p);
    EXPECT_EQ(withColour(15, L + 30, T - 10, L + 46, T - 2), shadow);
}

TEST_F(FrequencyDisplayTest, AValidFrameWritesItsReadingOverTheLastOne) {
    make();
    frame(" 440.00");
    expectReading(" 440.00", 5);
    frame("1000.25");
    expectReading("1000.25", 5);
}

TEST_F(FrequencyDisplayTest, ASilentFrameRightAfterStartUpWritesTheEmptyText) {
    make();
    frame("      ", true);
    EXPECT_EQ(inside(5).size(), 71u * 13u);
}

TEST_F(FrequencyDisplayTest, OutOfRangeFramesGreyTheLastReadingAndTheNextValidOneReplacesIt) {
    make();
    frame(" 261.63");
    frame("      ", true);
    frame("   4.10", true);  // a frame with a reading, but out of range
    // The last valid reading in colour 7, its colour-0 shadow still beneath.
    const PixelSet letters = textPixels(" 261.63", kTextX, kTextY);
    EXPECT_EQ(inside(7), letters);
    EXPECT_TRUE(inside(4).empty());
    PixelSet shadow = shifted(letters, 1, 1);
    for (const auto& p : letters) shadow.erase(p);
    EXPECT_EQ(inside(0), shadow);

    frame(" 445.17");
    EXPECT_TRUE(inside(7).empty());
    expectReading(" 445.17", 5);
}

TEST_F(FrequencyDisplayTest, WithTheGreyPaletteTheBoxIsColour15) {
    make(true);
    EXPECT_EQ(display->fillColour, 15);
    EXPECT_EQ(display->traceColour, 15);
    EXPECT_EQ(inside(15).size(), 71u * 13u);
    frame(" 110.00");
    frame(" 220.00");
    expectReading(" 220.00", 15);
}

TEST_F(FrequencyDisplayTest, AfterTheMainWindowMovedTheReadingIsWrittenAtTheNewPlace) {
    make();
    mainRect.move(-50, -100);
    frame(" 440.00");
    const PixelSet letters = textPixels(" 440.00", kTextX - 50, kTextY - 100);
    EXPECT_EQ(withColour(4, L - 50, T - 100, L + 22, T - 86), letters);
}

}  // namespace
}  // namespace views_test
