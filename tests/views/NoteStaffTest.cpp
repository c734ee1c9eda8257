#include "views/NoteStaff.h"

#include <array>
#include <string>

#include "TuningViewRig.h"
#include "screen/Glyphs.h"

namespace views_test {
namespace {

namespace shapes = screen::glyphs;

// The staff's place at start-up: owner (108, 120) plus (26, 42). Notes are drawn in the glyph
// column at L+10 on the grand staff whose origin row is T+5.
constexpr int L = 134;
constexpr int T = 162;
constexpr int kNoteX = L + 10;
constexpr int kStaffY = T + 5;

// The top row of a note glyph whose anchor row sits at staff position p.
constexpr int glyphTop(int position, int anchor) {
    return kStaffY + 100 - 2 * position - anchor + (position <= 28 ? 5 : 0);
}

class NoteStaffTest : public TuningViewRig {
protected:
    void SetUp() override {
        TuningViewRig::SetUp();
        staff = views::makeWindow<views::NoteStaff>(kit, mainRect, current, previous);
    }
    void frame(int note, bool outOfRange = false) {
        beginFrame();
        set(current, note, 0, 1, "", outOfRange);
        staff->Update();
        endFrame();
    }
    // The inside of the box, within its one-pixel bevel.
    PixelSet inside(int colour) { return withColour(colour, L + 1, T + 1, L + 25, T + 100); }
    std::unique_ptr<views::NoteStaff> staff;
};

// The treble and bass lines of the staff inside the box: 3 segments from L+2.
PixelSet staffLines() {
    PixelSet lines;
    for (int row : {22, 26, 30, 34, 38, 51, 55, 59, 63, 67})
        for (int x = L + 2; x < L + 26; ++x) lines.insert({x, kStaffY + row});
    return lines;
}

TEST_F(NoteStaffTest, ConstructorDrawsTheShadowedClefsTheBoxAndTheStaffAndLeavesStaffColour6) {
    EXPECT_EQ(glyphs.StaffColour, 6);
    // The system line in colour 4 at L-16, its colour-15 copy one pixel right and down.
    for (int y = T + 5 + 23; y <= T + 5 + 67; ++y) EXPECT_EQ(pixel(L - 16, y), 4) << y;
    EXPECT_EQ(pixel(L - 15, T + 5 + 68), 15);
    EXPECT_EQ(pixel(L - 15, T + 41), 15);
    // The clefs' two staff segments in colour 4 over their colour-15 copy.
    EXPECT_EQ(pixel(L - 1, T + 27), 4);
    EXPECT_EQ(pixel(L - 1, T + 28), 15);
    EXPECT_EQ(pixel(L - 1, T + 56), 4);
    EXPECT_EQ(pixel(L - 1, T + 57), 15);
    // The treble clef's halves in colour 4.
    const PixelSet treble = [] {
        PixelSet set = bitmapPixels(shapes::TrebleClefLeft, L - 16, T + 21);
        const PixelSet right = bitmapPixels(shapes::TrebleClefRight, L - 8, T + 21);
        set.insert(right.begin(), right.end());
        return set;
    }();
    for (const auto& [x, y] : treble) EXPECT_EQ(pixel(x, y), 4) << x << "," << y;
    // The box, sunken by one pixel, and the staff inside it in colour 6.
    EXPECT_EQ(pixel(L + 10, T), 8);
    EXPECT_EQ(pixel(L, T + 50), 8);
    EXPECT_EQ(pixel(L + 10, T + 101), 15);
    EXPECT_EQ(pixel(L + 26, T + 50), 15);
    EXPECT_EQ(inside(6), staffLines());
    EXPECT_EQ(inside(15).size(), 25u * 100u - staffLines().size());
}

TEST_F(NoteStaffTest, ASilentFrameRightAfterStartUpDrawsNoteZeroGreyBelowTheBassStaff) {
    frame(-1, true);
    // Note 0 stands at position 15, on the second ledger line below the bass staff: a quarter
    // with its stem up, its head's centre row at T+80.
    const PixelSet note = bitmapPixels(shapes::QuarterStemUp, kNoteX, glyphTop(15, 13));
    EXPECT_EQ(glyphTop(15, 13) + 13, T + 80);
    EXPECT_EQ(inside(7), note);
    // The two ledger lines in the staff colour where the note leaves them.
    EXPECT_EQ(pixel(kNoteX, T + 76), 6);
    EXPECT_EQ(pixel(kNoteX, T + 80), 6);
    EXPECT_EQ(pixel(kNoteX + 7, T + 80), 6);
}

TEST_F(NoteStaffTest, TheFirstValidFrameAfterSilentOnesErasesTheGreyNoteAndDrawsTheNewOne) {
    frame(58);  // A4: position 34, stem up
    const PixelSet a4 = bitmapPixels(shapes::QuarterStemUp, kNoteX, glyphTop(34, 13));
    EXPECT_EQ(inside(8), a4);
    frame(-1, true);
    frame(-1, true);
    EXPECT_EQ(inside(7), a4);
    EXPECT_TRUE(inside(8).empty());

    frame(61);  // C5: position 36, stem down
    EXPECT_TRUE(inside(7).empty());
    const PixelSet c5 = bitmapPixels(shapes::QuarterStemDown, kNoteX, glyphTop(36, 2));
    EXPECT_EQ(inside(8), c5);
    // The staff lines are whole again wherever the notes do not cover them now.
    PixelSet lines = staffLines();
    for (const auto& p : c5) lines.erase(p);
    EXPECT_EQ(inside(6), lines);
}

TEST_F(NoteStaffTest, ASharpIsDrawnLeftOfTheNote) {
    frame(59);  // A#4: position 34 with a sharp at x - 8
    const PixelSet sharp = bitmapPixels(shapes::Sharp, kNoteX - 8, glyphTop(34, 5));
    for (const auto& [x, y] : sharp) EXPECT_EQ(pixel(x, y), 8) << x << "," << y;
    frame(60);  // B4: the sharp goes with the note
    for (const auto& [x, y] : sharp) EXPECT_NE(pixel(x, y), 8) << x << "," << y;
}

struct HighNoteCase {
    int note;
    const std::array<shapes::Glyph<6>, 3>* mark;
};

class HighNote : public NoteStaffTest, public ::testing::WithParamInterface<HighNoteCase> {};

// The mark's three parts at (x - 8, y - 4), (x, y - 4) and (x + 8, y - 4).
PixelSet markPixels(const std::array<shapes::Glyph<6>, 3>& mark) {
    PixelSet set;
    for (int part = 0; part < 3; ++part) {
        const PixelSet one = bitmapPixels(mark[static_cast<std::size_t>(part)], kNoteX - 8 + 8 * part, kStaffY - 4);
        set.insert(one.begin(), one.end());
    }
    return set;
}

TEST_P(HighNote, NotesAboveTheStaffAreWrittenLowerWithTheirOctaveMark) {
    const HighNoteCase c = GetParam();
    frame(c.note);
    const PixelSet drawn = inside(8);
    // Without the mark it is the note an octave (or two) lower.
    frame(c.note <= 96 ? c.note - 12 : c.note - 24);
    PixelSet expected = inside(8);
    const PixelSet mark = markPixels(*c.mark);
    expected.insert(mark.begin(), mark.end());
    EXPECT_EQ(drawn, expected);
    EXPECT_FALSE(inside(8).empty());
}

INSTANTIATE_TEST_SUITE_P(NoteStaff, HighNote,
                         ::testing::Values(HighNoteCase{85, &shapes::OttavaMark}, HighNoteCase{86, &shapes::OttavaMark},
                                           HighNoteCase{96, &shapes::OttavaMark}, HighNoteCase{97, &shapes::DoubleMark},
                                           HighNoteCase{102, &shapes::DoubleMark},
                                           HighNoteCase{108, &shapes::DoubleMark}),
                         [](const ::testing::TestParamInfo<HighNoteCase>& high) {
                             return "note" + std::to_string(high.param.note);
                         });

TEST_F(NoteStaffTest, AfterTheMainWindowMovedTheNoteIsDrawnAtTheNewPlace) {
    mainRect.move(200, -30);
    frame(58);
    const PixelSet a4 = bitmapPixels(shapes::QuarterStemUp, kNoteX + 200, glyphTop(34, 13) - 30);
    EXPECT_EQ(withColour(8, L + 201, T - 29, L + 225, T + 70), a4);
}

}  // namespace
}  // namespace views_test
