#include "ScreenTestRig.h"
#include "screen/Glyphs.h"
#include "screen/StaffPositions.h"

namespace screen_test {
namespace {

using screen::QuarterNote;
using screen::StaffPosTable;

constexpr int kX = 200;  // the note's glyph column
constexpr int kY = 100;  // the grand staff's origin row
constexpr int kNote = 1;
constexpr int kStaff = 7;

PixelSet glyphPixels(std::span<const uint8_t> glyph, int x, int y) {
    PixelSet set;
    for (size_t r = 0; r < glyph.size(); ++r)
        for (int b = 0; b < 8; ++b)
            if (glyph[r] >> (7 - b) & 1) set.insert({x + b, y + static_cast<int>(r)});
    return set;
}

// The rows of column x (the note column's left pixel, which no note glyph covers) in StaffColour:
// the staff and ledger lines there.
std::set<int> lineRows(const ScreenPixels& s, int x) {
    std::set<int> rows;
    for (int y = 0; y < 480; ++y)
        if (s.at(x, y) == kStaff) rows.insert(y - kY);
    return rows;
}

std::set<int> withLedgers(std::initializer_list<int> ledgers) {
    std::set<int> rows{22, 26, 30, 34, 38, 51, 55, 59, 63, 67};
    rows.insert(ledgers);
    return rows;
}

TEST(StaffPositions, NotesSitOnTheirDiatonicPositions) {
    EXPECT_EQ(StaffPosTable[0], (screen::StaffPosition{15, 0}));
    EXPECT_EQ(StaffPosTable[13], (screen::StaffPosition{8, 0}));    // C1
    EXPECT_EQ(StaffPosTable[49], (screen::StaffPosition{29, 0}));   // middle C
    EXPECT_EQ(StaffPosTable[59], (screen::StaffPosition{34, 34}));  // A#4
    EXPECT_EQ(StaffPosTable[60], (screen::StaffPosition{35, 0}));   // B4
    EXPECT_EQ(StaffPosTable[61], (screen::StaffPosition{36, 0}));   // C5
    EXPECT_EQ(StaffPosTable[84], (screen::StaffPosition{49, 0}));   // B6
    EXPECT_EQ(StaffPosTable[86], (screen::StaffPosition{43, 43}));  // C#7, an octave lower
    EXPECT_EQ(StaffPosTable[97], (screen::StaffPosition{43, 0}));   // C8, two octaves lower
    for (int n = 85; n <= 108; ++n)
        EXPECT_EQ(StaffPosTable[static_cast<size_t>(n)], StaffPosTable[static_cast<size_t>(73 + (n - 85) % 12)]);
}

class NoteRig : public ScreenRig {
protected:
    void SetUp() override {
        ScreenRig::SetUp();
        glyphs.StaffColour = kStaff;
        primitives.FillBar(0, 0, 639, 479, 15);  // the note panel's background, EraseColour
        glyphs.DrawStaffLines(kX - 8, kY, 3);
    }
    // The centre row of a drawn head: the row of the head glyph's widest line, 7Eh.
    int headCentre() {
        const ScreenPixels s = screen();
        for (int y = 0; y < 480; ++y) {
            bool wide = true;
            for (int x = kX + 1; x <= kX + 6; ++x) wide = wide && s.at(x, y) == kNote;
            if (wide && s.at(kX, y) != kNote && s.at(kX + 7, y) != kNote) return y - kY;
        }
        return -1;
    }
};

TEST_F(NoteRig, C1HasFiveLedgerLinesBelowTheBassStaff) {
    glyphs.DrawNote(kX, kY, 13, QuarterNote, kNote);
    EXPECT_EQ(lineRows(screen(), kX), withLedgers({71, 75, 79, 83, 87}));
    EXPECT_EQ(headCentre(), 89);
}

TEST_F(NoteRig, D1SitsOnTheFifthLedgerLine) {
    glyphs.DrawNote(kX, kY, 15, QuarterNote, kNote);
    EXPECT_EQ(lineRows(screen(), kX), withLedgers({71, 75, 79, 83, 87}));
    EXPECT_EQ(headCentre(), 87);
}

TEST_F(NoteRig, B6SitsOnTheFifthLedgerLineAboveTheTrebleStaff) {
    glyphs.DrawNote(kX, kY, 84, QuarterNote, kNote);
    EXPECT_EQ(lineRows(screen(), kX), withLedgers({2, 6, 10, 14, 18}));
    EXPECT_EQ(headCentre(), 2);
}

TEST_F(NoteRig, B5HasOneLedgerLine) {
    glyphs.DrawNote(kX, kY, 72, QuarterNote, kNote);
    EXPECT_EQ(lineRows(screen(), kX), withLedgers({18}));
    EXPECT_EQ(headCentre(), 16);
}

TEST_F(NoteRig, MiddleCHasItsOwnLedgerLine) {
    glyphs.DrawNote(kX, kY, 49, QuarterNote, kNote);
    EXPECT_EQ(lineRows(screen(), kX), withLedgers({42}));
    EXPECT_EQ(headCentre(), 42);
}

struct StemCase {
    int note;
    int centre;
    bool stemUp;
    bool sharp;
};

class StemTest : public NoteRig, public ::testing::WithParamInterface<StemCase> {};

// Stems point up below each staff's middle line and down from it on; a sharp stands at x - 8.
TEST_P(StemTest, StemTurnsAtTheMiddleLine) {
    const StemCase c = GetParam();
    glyphs.DrawNote(kX, kY, c.note, QuarterNote, kNote);
    const ScreenPixels s = screen();
    EXPECT_EQ(headCentre(), c.centre);
    // An up stem is the glyph's column 6 ten rows above the centre; a down stem column 1 below.
    EXPECT_EQ(s.at(kX + 6, kY + c.centre - 10) == kNote, c.stemUp);
    EXPECT_EQ(s.at(kX + 1, kY + c.centre + 10) == kNote, !c.stemUp);
    PixelSet left;
    for (const auto& [x, y] : s.withColour(kNote))
        if (x < kX) left.insert({x, y});
    const PixelSet sharp = c.sharp ? glyphPixels(screen::glyphs::Sharp, kX - 8, kY + c.centre - 5) : PixelSet{};
    EXPECT_EQ(left, sharp);
}

INSTANTIATE_TEST_SUITE_P(Notes, StemTest,
                         ::testing::Values(StemCase{61, 28, false, false},  // C5 at 36
                                           StemCase{60, 30, false, false},  // B4 at 35, the middle line
                                           StemCase{59, 32, true, true},    // A#4 at 34
                                           StemCase{13, 89, true, false},   // C1 at 8
                                           StemCase{84, 2, false, false}));

TEST_F(NoteRig, HighNotesCarryTheirOctaveMarks) {
    glyphs.DrawNote(kX, kY, 86, QuarterNote, kNote);
    PixelSet marks;
    for (int part = 0; part < 3; ++part)
        marks =
            unite(marks, glyphPixels(screen::glyphs::OttavaMark[static_cast<size_t>(part)], kX - 8 + 8 * part, kY - 4));
    PixelSet drawnMarks;
    const ScreenPixels s = screen();
    for (const auto& [x, y] : s.withColour(kNote))
        if (y < kY + 2) drawnMarks.insert({x, y});
    EXPECT_EQ(drawnMarks, marks);
    EXPECT_EQ(headCentre(), 14);  // position 43
    EXPECT_EQ(lineRows(s, kX), withLedgers({14, 18}));
    EXPECT_EQ(s.at(kX - 8 + 5, kY + 14 - 5), kNote);  // the sharp's top row, 04h

    primitives.FillBar(0, 0, 639, 479, 15);
    glyphs.DrawStaffLines(kX - 8, kY, 3);
    glyphs.DrawNote(kX, kY, 97, QuarterNote, kNote);
    PixelSet doubleMarks;
    for (int part = 0; part < 3; ++part)
        doubleMarks = unite(
            doubleMarks, glyphPixels(screen::glyphs::DoubleMark[static_cast<size_t>(part)], kX - 8 + 8 * part, kY - 4));
    PixelSet drawnDouble;
    PixelSet leftOfNote;
    for (const auto& [x, y] : screen().withColour(kNote)) {
        if (y < kY + 2)
            drawnDouble.insert({x, y});
        else if (x < kX)
            leftOfNote.insert({x, y});
    }
    EXPECT_EQ(drawnDouble, doubleMarks);
    EXPECT_TRUE(leftOfNote.empty());  // no sharp
    EXPECT_EQ(headCentre(), 14);
}

TEST_F(NoteRig, OtherKindsDrawOnlyTheMarkAndTheSharp) {
    glyphs.DrawNote(kX, kY, 86, 3, kNote);
    for (const auto& [x, y] : screen().withColour(kNote)) EXPECT_TRUE(y < kY + 2 || x < kX) << x << "," << y;
}

TEST_F(NoteRig, NotesOutsideTheTableDrawNothing) {
    const ScreenPixels before = screen();
    glyphs.DrawNote(kX, kY, -1, QuarterNote, kNote);
    glyphs.DrawNote(kX, kY, 109, QuarterNote, kNote);
    EXPECT_EQ(screen().colours(), before.colours());
}

struct EraseCase {
    int note;
    int kind;
};

class EraseTest : public NoteRig, public ::testing::WithParamInterface<EraseCase> {};

// Erasing gives back the empty staff exactly, staff lines included where the note covered them.
TEST_P(EraseTest, LeavesTheStaffAsItWas) {
    const auto [note, kind] = GetParam();
    const ScreenPixels before = screen();
    glyphs.DrawNote(kX, kY, note, kind, kNote);
    ASSERT_NE(screen().colours(), before.colours());
    glyphs.EraseNote(kX, kY, note, kind);
    EXPECT_EQ(screen().colours(), before.colours());
}

INSTANTIATE_TEST_SUITE_P(Notes, EraseTest,
                         ::testing::Values(EraseCase{13, 4}, EraseCase{15, 4}, EraseCase{49, 4}, EraseCase{59, 4},
                                           EraseCase{60, 4}, EraseCase{61, 4}, EraseCase{72, 4}, EraseCase{84, 4},
                                           EraseCase{86, 4}, EraseCase{97, 4}, EraseCase{59, 16}, EraseCase{59, 8},
                                           EraseCase{59, 2}, EraseCase{59, 1}, EraseCase{61, 2}, EraseCase{61, 1},
                                           EraseCase{13, 1}, EraseCase{86, 3}, EraseCase{0, 4}));

}  // namespace
}  // namespace screen_test
