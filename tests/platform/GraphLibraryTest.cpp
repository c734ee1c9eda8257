#include "platform/GraphLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlanarScreen.h"
#include "machine/Machine.h"
#include "platform/Font8x8.h"

namespace {

using namespace platform;
using platform_test::block;
using platform_test::inNormalState;
using platform_test::pixelAt;
using platform_test::setPixel;

class GraphLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.installUserDriver("EGAVGA", [] { return VgaHiMode; });
        ASSERT_EQ(graph.registerDriver(egaVgaDriverImage()), VgaDriver);
        int driver = DetectDriver, mode = VgaHiMode;
        graph.initGraph(driver, mode, "");
        ASSERT_EQ(graph.graphResult(), GrOk);
        ASSERT_EQ(driver, VgaDriver);
    }
    machine::Machine m;
    GraphLibrary graph{m};
};

constexpr Glyph8x8 kLetterA{0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};

TEST(Font8x8Test, PrintableAsciiComesFromTheConsoleFontByCodePoint) {
    const auto& font = font8x8();
    EXPECT_EQ(font['A'], kLetterA);
    EXPECT_EQ(font[' '], Glyph8x8{});
    for (int c = 33; c < 127; ++c) EXPECT_NE(font[static_cast<size_t>(c)], Glyph8x8{}) << "character " << c;
    EXPECT_NE(font['0'], font['O']);
}

TEST_F(GraphLibraryTest, StartsTheVgaModeAndClosesBackToText) {
    EXPECT_EQ(graph.getMaxX(), 639);
    EXPECT_EQ(graph.getMaxY(), 479);
    EXPECT_EQ(m.videoBios().mode(), 0x12);
    EXPECT_TRUE(inNormalState(m));
    graph.closeGraph();
    EXPECT_EQ(m.videoBios().mode(), 0x03);
}

struct Placement {
    int horizontal, vertical;
    int left, top;  // where the glyph's top-left pixel lands for text "A" at (100, 50)
};

class TextPlacementTest : public GraphLibraryTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(TextPlacementTest, PutsTheGlyphWhereTheJustificationSays) {
    const Placement p = GetParam();
    graph.setColour(14);
    graph.setTextJustify(p.horizontal, p.vertical);
    graph.outTextXY(100, 50, "A");
    for (int y = p.top - 2; y < p.top + 10; ++y) {
        for (int x = p.left - 2; x < p.left + 10; ++x) {
            const int gx = x - p.left, gy = y - p.top;
            const bool ink =
                gx >= 0 && gx < 8 && gy >= 0 && gy < 8 && (kLetterA[static_cast<size_t>(gy)] >> (7 - gx) & 1);
            ASSERT_EQ(pixelAt(m, x, y), ink ? 14 : 0) << "at " << x << "," << y;
        }
    }
    EXPECT_TRUE(inNormalState(m));
}

INSTANTIATE_TEST_SUITE_P(Justifications, TextPlacementTest,
                         ::testing::Values(Placement{LeftText, TopText, 100, 50},     // DrawShadowText's
                                           Placement{RightText, BottomText, 93, 43},  // start-up's
                                           Placement{CentreText, CentreText, 96, 46},
                                           Placement{LeftText, BottomText, 100, 43},
                                           Placement{RightText, TopText, 93, 50}));

struct ClippedText {
    const char* name;
    int x, y;
};

class ClippedTextTest : public GraphLibraryTest, public ::testing::WithParamInterface<ClippedText> {};

// Text running off any edge of the screen shows the part on it and touches no other pixel, nor
// the memory past the last visible row.
TEST_P(ClippedTextTest, ShowsOnlyThePartOnTheScreen) {
    const ClippedText c = GetParam();
    const std::string text = "AW#";
    graph.setColour(11);
    graph.outTextXY(c.x, c.y, text);
    const auto& font = font8x8();
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int column = x - c.x, row = y - c.y;
            bool ink = false;
            if (column >= 0 && column < 8 * static_cast<int>(text.size()) && row >= 0 && row < 8) {
                const Glyph8x8& glyph = font[static_cast<unsigned char>(text[static_cast<size_t>(column / 8)])];
                ink = (glyph[static_cast<size_t>(row)] >> (7 - column % 8) & 1) != 0;
            }
            ASSERT_EQ(pixelAt(m, x, y), ink ? 11 : 0) << "at " << x << "," << y;
        }
    }
    for (unsigned offset = 80 * 480; offset < 0x10000; ++offset)
        for (int plane = 0; plane < 4; ++plane)
            ASSERT_EQ(m.vga().planeByte(plane, static_cast<uint16_t>(offset)), 0) << offset;
    EXPECT_TRUE(inNormalState(m));
}

INSTANTIATE_TEST_SUITE_P(Edges, ClippedTextTest,
                         ::testing::Values(ClippedText{"OffTheLeft", -11, 30}, ClippedText{"OffTheRight", 627, 30},
                                           ClippedText{"RightEdgeAligned", 616, 100}, ClippedText{"OffTheTop", 200, -5},
                                           ClippedText{"OffTheBottom", 301, 476}, ClippedText{"OffTheCorner", -3, 475},
                                           ClippedText{"WhollyOff", -30, 10}, ClippedText{"Inside", 333, 222}),
                         [](const ::testing::TestParamInfo<ClippedText>& text) {
                             return std::string(text.param.name);
                         });

TEST_F(GraphLibraryTest, RightJustifiedTextEndsAtXAndLeavesTheBackgroundAlone) {
    for (int x = 0; x < 40; ++x) setPixel(m, x, 20, 9);
    graph.setColour(1);
    graph.setTextJustify(RightText, BottomText);
    graph.outTextXY(37, 20, "AA");         // 16 columns: 22..37, bottom row (empty in this font) at 20
    EXPECT_EQ(pixelAt(m, 22 + 2, 13), 1);  // top row of the first A: 0x38
    EXPECT_EQ(pixelAt(m, 30 + 4, 13), 1);
    EXPECT_EQ(pixelAt(m, 37, 16), 0);  // last column, row 0xFE: the A's rightmost column is clear
    EXPECT_EQ(pixelAt(m, 36, 16), 1);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(pixelAt(m, x, 20), 9) << x;  // transparent background
}

TEST_F(GraphLibraryTest, UserPatternBarTilesTheBackgroundPatternInColourThreeOverZero) {
    const FillPattern background{0x54, 0x74, 0x54, 0x46, 0x55, 0x15, 0x56, 0x70};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) setPixel(m, x, y, 9);
    graph.setFillPattern(background, 3);
    graph.bar(5, 3, 30, 20);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 5 && x <= 30 && y >= 3 && y <= 20;
            const int expected = !inside ? 9 : (background[static_cast<size_t>(y % 8)] >> (7 - x % 8) & 1) ? 3 : 0;
            ASSERT_EQ(pixelAt(m, x, y), expected) << "at " << x << "," << y;
        }
    }
    EXPECT_TRUE(inNormalState(m));
    graph.setFillStyle(SolidFill, 1);
    graph.bar(31, 3, 32, 4);
    EXPECT_EQ(block(m, 31, 3, 32, 4), std::vector<int>(4, 1));
}

// The play icon of the toolbar, one hexadecimal digit per pixel.
const std::vector<std::string> kPlayIcon{
    "6666666666666666", "6666666666666666", "6666666666666666", "6666006666666666",
    "6666080066666666", "6666088800666666", "6666088888006666", "6666088888880666",
    "6666088888887666", "6666088888FF6666", "66660888FF666666", "666608FF66666666",
    "66660F6666666666", "6666666666666666", "6666666666666666", "6666666666666666"};

std::vector<uint8_t> encodeImage(const std::vector<std::string>& rows) {
    const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
    const int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> image{static_cast<uint8_t>(width - 1), 0, static_cast<uint8_t>(height - 1), 0};
    for (const std::string& row : rows) {
        for (int plane = 3; plane >= 0; --plane) {
            std::vector<uint8_t> bytes(static_cast<size_t>(rowBytes), 0);
            for (int x = 0; x < width; ++x) {
                const int colour = std::stoi(std::string(1, row[static_cast<size_t>(x)]), nullptr, 16);
                if (colour >> plane & 1) bytes[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            image.insert(image.end(), bytes.begin(), bytes.end());
        }
    }
    return image;
}

class PutImageTest : public GraphLibraryTest, public ::testing::WithParamInterface<int> {};

TEST_P(PutImageTest, CopiesASixteenBySixteenIconPixelForPixel) {
    const int x0 = GetParam(), y0 = 40;
    for (int y = y0 - 1; y <= y0 + 16; ++y)
        for (int x = x0 - 1; x <= x0 + 16; ++x) setPixel(m, x, y, 13);
    const auto image = encodeImage(kPlayIcon);
    ASSERT_EQ(image.size(), 132u);
    ASSERT_EQ(GraphLibrary::imageSize(16, 16), 132u);
    graph.putImage(x0, y0, image, CopyPut);
    for (int y = y0 - 1; y <= y0 + 16; ++y) {
        for (int x = x0 - 1; x <= x0 + 16; ++x) {
            const bool inside = x >= x0 && x < x0 + 16 && y >= y0 && y < y0 + 16;
            const int expected =
                inside ? std::stoi(std::string(1, kPlayIcon[static_cast<size_t>(y - y0)][static_cast<size_t>(x - x0)]),
                                   nullptr, 16)
                       : 13;
            ASSERT_EQ(pixelAt(m, x, y), expected) << "at " << x << "," << y;
        }
    }
    EXPECT_TRUE(inNormalState(m));
}

INSTANTIATE_TEST_SUITE_P(ByteAlignedAndNot, PutImageTest, ::testing::Values(232, 233, 239));

TEST_F(GraphLibraryTest, TruncatedImageDrawsNothingAndReportsAnError) {
    auto image = encodeImage(kPlayIcon);
    image.resize(100);
    graph.putImage(0, 0, image, CopyPut);
    EXPECT_EQ(graph.graphResult(), GrError);
    EXPECT_EQ(block(m, 0, 0, 15, 15), std::vector<int>(256, 0));
}

TEST_F(GraphLibraryTest, LinePaintsBothEndsInTheDrawingColour) {
    graph.setColour(12);
    graph.line(10, 10, 20, 15);
    EXPECT_EQ(pixelAt(m, 10, 10), 12);
    EXPECT_EQ(pixelAt(m, 20, 15), 12);
    int painted = 0;
    for (int y = 5; y < 20; ++y)
        for (int x = 5; x < 25; ++x) painted += pixelAt(m, x, y) == 12;
    EXPECT_EQ(painted, 11);
    EXPECT_TRUE(inNormalState(m));
}

TEST_F(GraphLibraryTest, PaletteRecordRoundTrips) {
    PaletteRecord found;
    graph.getPalette(found);
    const PaletteRecord standard{16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};
    EXPECT_EQ(found, standard);
    PaletteRecord changed = found;
    changed.colours[1] = 9;
    changed.colours[15] = 1;
    graph.setAllPalette(changed);
    PaletteRecord read;
    graph.getPalette(read);
    EXPECT_EQ(read, changed);
    graph.setAllPalette(found);
    graph.getPalette(read);
    EXPECT_EQ(read, standard);
}

TEST(GraphLibraryStartTest, WithoutTheRegisteredDriverTheStartFailsNamingTheDriver) {
    machine::Machine m;
    GraphLibrary graph{m};
    int driver = DetectDriver, mode = VgaHiMode;
    graph.initGraph(driver, mode, "");
    EXPECT_EQ(driver, GrFileNotFound);
    EXPECT_EQ(graph.graphResult(), GrFileNotFound);
    EXPECT_NE(graph.graphErrorMsg(driver).find("EGAVGA"), std::string::npos);
    EXPECT_EQ(m.videoBios().mode(), 0x03);
    EXPECT_EQ(graph.registerDriver(std::vector<uint8_t>{1, 2, 3}), GrInvalidDriver);
}

TEST(GraphLibraryStartTest, RefusedDisplayFailsWithTheDisplaysReason) {
    struct RefusingDisplay : machine::DisplaySink {
        bool enterMode(uint8_t mode, std::string& reason) override {
            if (mode != 0x12) return true;
            reason = "no window: display unavailable";
            return false;
        }
    } display;
    machine::Machine m;
    m.setDisplay(&display);
    GraphLibrary graph{m};
    graph.registerDriver(egaVgaDriverImage());
    int driver = DetectDriver, mode = VgaHiMode;
    graph.initGraph(driver, mode, "");
    ASSERT_LT(driver, 0);
    EXPECT_EQ(graph.graphResult(), driver);
    EXPECT_NE(graph.graphErrorMsg(driver).find("display unavailable"), std::string::npos);
    EXPECT_FALSE(graph.isOpen());
}

TEST(GraphLibraryStartTest, DrawingBeforeTheStartReportsNotInitialised) {
    machine::Machine m;
    GraphLibrary graph{m};
    graph.bar(0, 0, 10, 10);
    EXPECT_EQ(graph.graphResult(), GrNoInitGraph);
}

}  // namespace
