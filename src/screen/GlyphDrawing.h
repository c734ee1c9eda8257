#pragma once

#include <cstdint>
#include <span>

#include "platform/VideoRegisters.h"

namespace screen {

// Note kinds DrawNote knows; any other value draws only the octave mark and the sharp.
inline constexpr int WholeNote = 16;    // hollow head
inline constexpr int HeadOnlyNote = 8;  // filled head without stem
inline constexpr int QuarterNote = 4;   // the one the program itself draws
inline constexpr int EighthNote = 2;
inline constexpr int SixteenthNote = 1;

// Music notation and the cents scale, from 8-pixel-wide one-bit glyphs painted transparently
// (write mode 2): pixels outside a glyph's set bits are never changed. Erasing paints the same
// glyphs in EraseColour and then redraws the staff lines.
//
// The grand staff drawn for origin (x, y) has treble lines at y+22 .. y+38 and bass lines at
// y+51 .. y+67, 4 pixels apart; staff position p (C0 = 1, middle C = 29) has its centre row at
// y + 100 - 2p, 5 rows lower on the bass staff (p <= 28). Positions 8..49 can be drawn.
class GlyphDrawing {
public:
    explicit GlyphDrawing(machine::Pc& machine);

    // Paints the set bits of the first `rows` rows of glyph with its top-left pixel at (x, y).
    void DrawGlyph(std::span<const uint8_t> glyph, int rows, int x, int y, int colour);
    // count staff segments of 8 pixels from x rightwards, treble and bass, in StaffColour.
    void DrawStaffLines(int x, int y, int count);
    // Two staff segments, the system line and both clefs in colour.
    void DrawClefs(int x, int y, int colour);
    // The note (index 0..108) of the given kind in the glyph column at x, with its ledger lines,
    // sharp (column x - 8) and octave mark (above the staff); indices outside 0..108 draw nothing.
    void DrawNote(int x, int y, int note, int kind, int colour);
    // Takes away what DrawNote drew for the same arguments and mends the staff lines under it.
    void EraseNote(int x, int y, int note, int kind);
    // The 104 x 12 cents scale with its top-left pixel at (x, y).
    void DrawCentsScale(int x, int y, int colour);

    // Colour of all staff and ledger lines.
    int16_t StaffColour = 7;
    // The background of the note panel, which erasing paints.
    int16_t EraseColour = 15;

private:
    void drawNoteIn(int x, int y, int note, int kind, int colour, int ledgerColour, bool erasing);
    // Draws glyph with its anchor row at the centre row of staff position p.
    void placeGlyph(std::span<const uint8_t> glyph, int x, int y, int position, int anchor, int colour);
    void drawLedgerLines(int x, int y, int position, int colour);

    platform::VideoRegisters video_;
};

}  // namespace screen
