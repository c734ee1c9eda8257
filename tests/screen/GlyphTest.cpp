#include "ScreenTestRig.h"
#include "screen/Glyphs.h"

namespace screen_test {
namespace {

// The pixels of a glyph's set bits with its top-left at (x, y).
PixelSet glyphPixels(std::span<const uint8_t> glyph, int x, int y) {
    PixelSet set;
    for (size_t r = 0; r < glyph.size(); ++r)
        for (int b = 0; b < 8; ++b)
            if (glyph[r] >> (7 - b) & 1) set.insert({x + b, y + static_cast<int>(r)});
    return set;
}

struct GlyphCase {
    int x;
    size_t writes;
};

class DrawGlyphTest : public ScreenRig, public ::testing::WithParamInterface<GlyphCase> {};

// At a multiple of 8 a glyph row is one byte; elsewhere it spreads over two, and a byte whose
// share of the row is empty is not touched at all.
TEST_P(DrawGlyphTest, PaintsItsBitsAndTouchesOnlyBytesWithPixels) {
    const auto [x, writes] = GetParam();
    paintPattern(x - 8, 100, x + 16, 112);
    const ScreenPixels before = screen();
    const auto trace = videoAccessesOf(machine, [&] { glyphs.DrawGlyph(screen::glyphs::Sharp, 12, x, 100, 2); });

    const PixelSet painted = glyphPixels(screen::glyphs::Sharp, x, 100);
    const ScreenPixels after = screen();
    for (int y = 99; y <= 113; ++y)
        for (int px = x - 8; px <= x + 16; ++px)
            EXPECT_EQ(after.at(px, y), painted.contains({px, y}) ? 2 : before.at(px, y)) << px << "," << y;
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Write), writes);
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Read), writes);
}

// Sharp rows 04 04 16 1C 34 14 14 16 1C 34 10 10. Shifted by 3, the two 04 rows lie wholly in
// the second byte and the two 10 rows wholly in the first; the other eight use both. Shifted by
// 6, every row lies wholly in the second byte.
INSTANTIATE_TEST_SUITE_P(Columns, DrawGlyphTest,
                         ::testing::Values(GlyphCase{80, 12}, GlyphCase{83, 20}, GlyphCase{86, 12}));

TEST_F(ScreenRig, StaffLinesAreFiveAndFiveLinesOfEightPixelsASegment) {
    glyphs.DrawStaffLines(40, 100, 3);
    PixelSet lines;
    for (int row : {22, 26, 30, 34, 38, 51, 55, 59, 63, 67}) lines = unite(lines, box(40, 100 + row, 63, 100 + row));
    EXPECT_EQ(screen().withColour(7), lines);
    EXPECT_EQ(screen().notColour(0), lines);
}

TEST_F(ScreenRig, ClefsDrawTheSystemLineAndBothClefsOverTwoSegments) {
    glyphs.StaffColour = 6;
    glyphs.DrawClefs(200, 100, 1);
    const ScreenPixels s = screen();
    PixelSet clefs = box(200, 123, 200, 167);
    clefs = unite(clefs, glyphPixels(screen::glyphs::TrebleClefLeft, 200, 116));
    clefs = unite(clefs, glyphPixels(screen::glyphs::TrebleClefRight, 208, 116));
    clefs = unite(clefs, glyphPixels(screen::glyphs::BassClefLeft, 200, 151));
    clefs = unite(clefs, glyphPixels(screen::glyphs::BassClefRight, 208, 151));
    EXPECT_EQ(s.withColour(1), clefs);
    for (const auto& [x, y] : s.withColour(6)) {
        EXPECT_TRUE(x >= 200 && x <= 215);
        EXPECT_TRUE((y - 122) % 4 == 0 || (y - 151) % 4 == 0);
    }
    EXPECT_EQ(s.at(215, 122), 6);
    EXPECT_EQ(s.at(215, 167), 6);
}

// The scale's layout, 104 x 12 from (x, y): ticks every 5 columns in rows 0-1, every 10 in rows
// 2-3, at the labelled 10, 30, 50, 70, 90 in rows 4-5, nothing in row 6, labels in rows 7-11.
TEST_F(ScreenRig, CentsScaleHasItsTicksAndLabelsWhereTheyBelong) {
    glyphs.DrawCentsScale(200, 300, 1);
    const ScreenPixels s = screen();
    auto row = [&](int r) {
        std::set<int> columns;
        for (int c = 0; c < 104; ++c)
            if (s.at(200 + c, 300 + r) == 1) columns.insert(c);
        return columns;
    };
    std::set<int> fives, tens;
    for (int c = 0; c <= 100; c += 5) fives.insert(c);
    for (int c = 0; c <= 100; c += 10) tens.insert(c);
    const std::set<int> labelled{10, 30, 50, 70, 90};
    for (int r : {0, 1}) EXPECT_EQ(row(r), fives) << r;
    for (int r : {2, 3}) EXPECT_EQ(row(r), tens) << r;
    for (int r : {4, 5}) EXPECT_EQ(row(r), labelled) << r;
    EXPECT_TRUE(row(6).empty());
    for (int r = 7; r <= 11; ++r) {
        ASSERT_FALSE(row(r).empty()) << r;
        for (int c : row(r)) {
            const int nearest = (c / 20) * 20 + 10;
            EXPECT_LE(std::abs(c - nearest), 6) << "row " << r << " column " << c;
        }
    }
    EXPECT_EQ(s.notColour(0), s.withColour(1));
    for (const auto& [x, y] : s.withColour(1)) EXPECT_TRUE(x >= 200 && x < 304 && y >= 300 && y < 312);
}

}  // namespace
}  // namespace screen_test
