/*
 * Checks the comparison of a new picture with the one last shown, which yields a few rectangles
 * covering what differs. Each test starts from two equal pictures, alters one, and makes a single
 * call to update, which returns the bands and also brings the shown picture up to date. Fixed
 * cases pin the exact bands, one test has more runs than there are bands, one restricts the rows,
 * and random pictures check that no changed pixel is left out.
 */
#include "host/live/ChangedBands.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace host {
namespace {

constexpr int W = ChangedBands::kWidth;
constexpr int H = ChangedBands::kHeight;

struct Pictures {
    std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(std::size_t{W} * H, 0x203040);
    // Copied from picture, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::vector<std::uint32_t> shown = picture;
    // Flips the colour bits of a half-open rectangle, so 0x203040 becomes 0xDFCFBF and each
    // touched pixel is sure to differ. Flipping a pixel twice would restore it, so the changes of
    // one case must not overlap.
    void change(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) picture[static_cast<std::size_t>(y * W + x)] ^= 0xFFFFFF;
    }
};

std::vector<ScreenRect> bandsOf(const ChangedBands& bands) {
    // Only the first count entries of the array belong to the result.
    return {bands.band.begin(), bands.band.begin() + bands.count};
}

struct BandCase {
    const char* name;
    std::vector<ScreenRect> changes;
    std::vector<ScreenRect> bands;
};

class ChangedBandsCases : public testing::TestWithParam<BandCase> {};

TEST_P(ChangedBandsCases, AreTheChangedRowsInRunsEachAsWideAsItsChanges) {
    Pictures p;
    for (const ScreenRect& r : GetParam().changes) p.change(r.x0, r.y0, r.x1, r.y1);
    const ChangedBands bands = ChangedBands::update(p.picture.data(), p.shown.data(), ChangedBands::Rows().set());
    EXPECT_EQ(bandsOf(bands), GetParam().bands);
    EXPECT_EQ(p.shown, p.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangedBandsCases,
    testing::Values(
        BandCase{"Nothing", {}, {}},
        // A marker at the top and the readout at the bottom: two small bands, not the box
        // around both.
        BandCase{"TwoFarApart", {{26, 3, 29, 7}, {316, 294, 356, 302}}, {{26, 3, 29, 7}, {316, 294, 356, 302}}},
        BandCase{"TouchingRowsAreOneBand", {{10, 10, 20, 12}, {30, 12, 40, 14}}, {{10, 10, 40, 14}}},
        BandCase{"OneUnchangedRowSplits", {{10, 10, 20, 12}, {30, 13, 40, 14}}, {{10, 10, 20, 12}, {30, 13, 40, 14}}},
        BandCase{"WholeRowsAtTheEdges", {{0, 0, W, 1}, {0, H - 1, W, H}}, {{0, 0, W, 1}, {0, H - 1, W, H}}}),
    [](const testing::TestParamInfo<BandCase>& param) { return param.param.name; });

TEST(ChangedBands, ManyScatteredChangesEndInTheLastBandAndAllReachTheWindow) {
    Pictures p;
    // Twenty single rows with an unchanged row between them, so none can join its neighbour and
    // there are more runs than bands.
    for (int y = 0; y < 40; y += 2) p.change(y, y, y + 3, y + 1);
    const ChangedBands bands = ChangedBands::update(p.picture.data(), p.shown.data(), ChangedBands::Rows().set());
    ASSERT_EQ(bands.count, ChangedBands::kMaxBands);
    EXPECT_EQ(bands.band[ChangedBands::kMaxBands - 2], (ScreenRect{28, 28, 31, 29}));
    // The run at y = 28 is the last to get a band of its own. The five runs from y = 30 to y = 38
    // share the final one, which spans x from 30 to 38 + 3 = 41 and y from 30 to 38 + 1 = 39.
    EXPECT_EQ(bands.band[ChangedBands::kMaxBands - 1], (ScreenRect{30, 30, 41, 39}));
    EXPECT_EQ(p.shown, p.picture);
}

TEST(ChangedBands, RowsNotGivenAreNotLookedAt) {
    Pictures p;
    p.change(5, 5, 9, 6);
    p.change(5, 100, 9, 101);
    ChangedBands::Rows rows;
    rows.set(100);
    const ChangedBands bands = ChangedBands::update(p.picture.data(), p.shown.data(), rows);
    EXPECT_EQ(bandsOf(bands), (std::vector<ScreenRect>{{5, 100, 9, 101}}));
    // Row 5 was left out, so its difference stays in shown and can still be found by a later
    // update.
    EXPECT_NE(p.shown[5 * W + 5], p.picture[5 * W + 5]);
    EXPECT_EQ(p.shown[100 * W + 5], p.picture[100 * W + 5]);
}

TEST(ChangedBands, EveryChangedPixelOfRandomPicturesIsInABand) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        Pictures p;
        for (int i = 0; i < 30; ++i) {
            const int x = static_cast<int>(random() % W), y = static_cast<int>(random() % H);
            p.picture[static_cast<std::size_t>(y * W + x)] = static_cast<std::uint32_t>(random());
        }
        // Both are copied first because update writes into shown; afterwards the old and new
        // pixels could no longer be told apart.
        const std::vector<std::uint32_t> before = p.shown, after = p.picture;
        const ChangedBands bands = ChangedBands::update(p.picture.data(), p.shown.data(), ChangedBands::Rows().set());
        ASSERT_EQ(p.shown, after);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const auto i = static_cast<std::size_t>(y * W + x);
                // A random value may equal the old pixel, and such a pixel needs no band.
                if (before[i] == after[i]) continue;
                bool inside = false;
                // Bands exclude their right and bottom edges. Only coverage is checked here, not
                // how tight the bands are.
                for (const ScreenRect& r : bandsOf(bands)) inside |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                ASSERT_TRUE(inside) << "round " << round << " pixel " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace host
