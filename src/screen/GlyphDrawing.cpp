#include "screen/GlyphDrawing.h"

#include <algorithm>

#include "screen/Glyphs.h"
#include "screen/StaffPositions.h"
#include "screen/Word.h"

namespace screen {

using platform::VideoRegisters;

namespace {

constexpr int kLowestPosition = 8;    // C1
constexpr int kHighestPosition = 49;  // B6
constexpr int kMiddleC = 29;
constexpr int kLastBassPosition = 28;
constexpr int kBassDrop = 5;  // the gap between the staves

constexpr int kTrebleTop = 22;
constexpr int kBassTop = 51;
constexpr int kBelowBass = 71;  // first ledger line under the bass staff
constexpr int kMiddleCLine = 42;

bool stemUp(int position) { return (position >= 8 && position <= 22) || (position >= 29 && position <= 34); }

struct NoteShape {
    std::span<const uint8_t> glyph;
    int anchor = 0;
    std::span<const uint8_t> flag;  // empty: none
};

// The glyph of a note kind at a position; an empty glyph for a kind that has none.
NoteShape noteShape(int kind, int position) {
    const bool up = stemUp(position);
    switch (kind) {
    case WholeNote:
        return {glyphs::HollowHead, 2, {}};
    case HeadOnlyNote:
        return {glyphs::FilledHead, 2, {}};
    case QuarterNote:
        return up ? NoteShape{glyphs::QuarterStemUp, 13, {}} : NoteShape{glyphs::QuarterStemDown, 2, {}};
    case EighthNote:
        return up ? NoteShape{glyphs::EighthStemUp, 13, glyphs::EighthFlag} : NoteShape{glyphs::EighthStemDown, 2, {}};
    case SixteenthNote:
        return up ? NoteShape{glyphs::SixteenthStemUp, 13, glyphs::SixteenthFlags}
                  : NoteShape{glyphs::SixteenthStemDown, 2, {}};
    default:
        return {};
    }
}

}  // namespace

GlyphDrawing::GlyphDrawing(machine::Pc& machine) : video_(machine) {}

// Write mode 2 with read mode 1 and colour don't care 0: the bit mask selects the glyph's
// pixels, the read only loads the latches that keep the others.
//
// Interrupts stay enabled throughout. The mouse kit draws its cursor only at poll points (from
// the mouse driver's handler and the timer tick hook, which the machine delivers at poll() and
// sti() only), and this routine does neither, so nothing reprograms the controller between its
// set-up and its restore.
void GlyphDrawing::DrawGlyph(std::span<const uint8_t> glyph, int rows, int x, int y, int colour) {
    x = word(x);
    y = word(y);
    rows = std::clamp(rows, 0, static_cast<int>(glyph.size()));
    const auto colourByte = static_cast<uint8_t>(colour & 0x0F);
    video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode2ReadMode1);
    video_.graphics(VideoRegisters::kDataRotate, 0x00);
    video_.graphics(VideoRegisters::kColourDontCare, 0x00);

    auto paint = [&](uint16_t offset, uint8_t mask) {
        if (mask == 0) return;
        video_.graphics(VideoRegisters::kBitMask, mask);
        video_.read(offset);
        video_.write(offset, colourByte);
    };
    const int shift = VideoRegisters::bitOf(x);
    for (int r = 0; r < rows; ++r) {
        const uint8_t row = glyph[static_cast<size_t>(r)];
        const uint16_t offset = VideoRegisters::offsetOf(x, y + r);
        if (shift == 0) {
            paint(offset, row);
        } else {
            const unsigned spread = (static_cast<unsigned>(row) << 8) >> shift;
            paint(offset, static_cast<uint8_t>(spread >> 8));
            paint(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(spread));
        }
    }

    video_.graphics(VideoRegisters::kBitMask, 0xFF);
    video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode0);
    video_.graphics(VideoRegisters::kDataRotate, 0x00);
    video_.graphics(VideoRegisters::kColourDontCare, 0x0F);
}

void GlyphDrawing::DrawStaffLines(int x, int y, int count) {
    for (int i = 0; i < count; ++i) {
        DrawGlyph(glyphs::StaffSegment, 17, x + 8 * i, y + kTrebleTop, StaffColour);
        DrawGlyph(glyphs::StaffSegment, 17, x + 8 * i, y + kBassTop, StaffColour);
    }
}

void GlyphDrawing::DrawClefs(int x, int y, int colour) {
    DrawStaffLines(x, y, 2);
    constexpr int kSystemTop = 23;
    constexpr int kSystemRows = 45;  // y+23 .. y+67
    for (int i = 0; i < kSystemRows; ++i) DrawGlyph(glyphs::SystemLine, 1, x, y + kSystemTop + i, colour);
    constexpr int kTrebleClefTop = 16;
    DrawGlyph(glyphs::TrebleClefLeft, 29, x, y + kTrebleClefTop, colour);
    DrawGlyph(glyphs::TrebleClefRight, 29, x + 8, y + kTrebleClefTop, colour);
    DrawGlyph(glyphs::BassClefLeft, 17, x, y + kBassTop, colour);
    DrawGlyph(glyphs::BassClefRight, 17, x + 8, y + kBassTop, colour);
}

void GlyphDrawing::placeGlyph(std::span<const uint8_t> glyph, int x, int y, int position, int anchor, int colour) {
    if (position < kLowestPosition || position > kHighestPosition) return;
    const int h = 100 - 2 * position;
    int top = y + h - anchor;
    if (position <= kLastBassPosition) top += kBassDrop;
    DrawGlyph(glyph, static_cast<int>(glyph.size()), x, top, colour);
}

// Ledger lines are rows of the staff segment, so they line up with the staff's own lines.
void GlyphDrawing::drawLedgerLines(int x, int y, int position, int colour) {
    const int h = 100 - 2 * position;
    if (position >= kLowestPosition && position <= 17) {
        DrawGlyph(glyphs::StaffSegment, std::min(35 - 2 * position, 17), x, y + kBelowBass, colour);
    } else if (position == kMiddleC) {
        DrawGlyph(glyphs::StaffSegment, 1, x, y + kMiddleCLine, colour);
    } else if (position >= 41 && position <= kHighestPosition) {
        DrawGlyph(std::span<const uint8_t>(glyphs::StaffSegment).subspan(static_cast<size_t>(h - 2)), 19 - h, x, y + h,
                  colour);
    }
}

void GlyphDrawing::DrawNote(int x, int y, int note, int kind, int colour) {
    drawNoteIn(x, y, note, kind, colour, StaffColour, false);
}

void GlyphDrawing::EraseNote(int x, int y, int note, int kind) {
    drawNoteIn(x, y, note, kind, EraseColour, EraseColour, true);
}

// Drawing and erasing take the same steps; erasing mends the staff after each glyph it paints
// over, since the glyphs cover staff lines.
void GlyphDrawing::drawNoteIn(int x, int y, int note, int kind, int colour, int ledgerColour, bool erasing) {
    if (note < 0 || note >= kStaffNotes) return;
    if (note >= 85 && note <= 96) {
        for (int part = 0; part < 3; ++part)
            DrawGlyph(glyphs::OttavaMark[static_cast<size_t>(part)], 6, x - 8 + 8 * part, y - 4, colour);
    } else if (note >= 97) {
        for (int part = 0; part < 3; ++part)
            DrawGlyph(glyphs::DoubleMark[static_cast<size_t>(part)], 6, x - 8 + 8 * part, y - 4, colour);
    }

    const StaffPosition place = StaffPosTable[static_cast<size_t>(note)];
    if (place.sharp != 0) {
        placeGlyph(glyphs::Sharp, x - 8, y, place.sharp, 5, colour);
        if (erasing) DrawStaffLines(x - 8, y, 1);
    }

    const NoteShape shape = noteShape(kind, place.position);
    if (shape.glyph.empty()) return;
    if (erasing) {
        placeGlyph(shape.glyph, x, y, place.position, shape.anchor, colour);
        DrawStaffLines(x, y, 1);
        drawLedgerLines(x, y, place.position, ledgerColour);
        DrawStaffLines(x, y, 1);
    } else {
        drawLedgerLines(x, y, place.position, ledgerColour);
        placeGlyph(shape.glyph, x, y, place.position, shape.anchor, colour);
    }
    if (!shape.flag.empty()) {
        placeGlyph(shape.flag, x + 8, y, place.position, shape.anchor, colour);
        if (erasing) DrawStaffLines(x + 8, y, 1);
    }
}

void GlyphDrawing::DrawCentsScale(int x, int y, int colour) {
    for (size_t i = 0; i < glyphs::CentsScale.size(); ++i)
        DrawGlyph(glyphs::CentsScale[i], 12, x + 8 * static_cast<int>(i), y, colour);
}

}  // namespace screen
