#include "views/PitchView.h"

#include <cmath>
#include <cstring>

#include "analysis/FixedPoint.h"
#include "analysis/PitchResult.h"
#include "machine/Pc.h"
#include "platform/MouseKit.h"
#include "screen/GlyphDrawing.h"
#include "screen/Primitives.h"
#include "screen/StaffPositions.h"
#include "views/Layout.h"
#include "views/ViewPanel.h"

namespace views {

namespace {
constexpr int kOutOfRangeColour = 7;

// The last tick stands at most this many columns from the start.
constexpr double kLastTickColumn = 312.0;
constexpr int kAxisHeight = 11;
constexpr int kStaffSegments = 45;

// Notes the staff can show: C1 (13) to B6 (84); middle C (49) is the first on the treble staff.
constexpr int kLowestShown = 13;
constexpr int kHighestShown = 84;
constexpr int kLowestTreble = 49;
}  // namespace

PitchView::PitchView(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect,
                     const analysis::PitchResult& current, double effectiveRate, std::uint16_t samplesPerColumn)
    : ViewBase(drawingKit, ownerRect, ViewRelBounds, ViewFillColour, ViewTraceColour),
      current_(current),
      effectiveRate_(effectiveRate),
      samplesPerColumn_(samplesPerColumn) {
    takeViewBuffer(*this, kBufferBytes);
}

void PitchView::Draw() {
    ViewBase::Draw();
    const DrawingCursorGuard cursor(*this);
    const int l = bounds.x1;
    const int t = bounds.y1;
    kit.primitives.FillBar(l, t + 102, l + 362, t + 102 + kAxisHeight, 5);
    kit.primitives.DrawShadowText(l + 322, t + 105, 15, 0, "t,s");
    drawTimeTicks(l, t);
    count = 0;
    kit.primitives.DrawBevelBox(l, t, l + 362, t + 101, -1, 0, 0, fillColour, 2);
    kit.glyphs.DrawStaffLines(l + 2, t + 5, kStaffSegments);
    pen = {static_cast<int16_t>(relBounds.x1 + 1), static_cast<int16_t>(relBounds.y1 + 100)};
    prevPen = pen;
}

// One tick per second of recording, i seconds lying i * rate / (samples per column) columns from
// the start: one column is one frame, a block of 1024 samples or a shorter step.
void PitchView::drawTimeTicks(int l, int t) {
    const double columnsPerSecond = effectiveRate_ / samplesPerColumn_;
    for (int i = 0;; ++i) {
        const int x = analysis::roundToInt16(i * columnsPerSecond);
        kit.primitives.DrawLine(l + x + 1, t + 102, l + x + 1, t + 107, 6);
        kit.primitives.DrawLine(l + x + 2, t + 103, l + x + 2, t + 108, 15);
        // A rate that is not a positive number gets tick 0 alone, and one below a column a second
        // no more ticks than the axis has columns, rather than a loop without end.
        if (!(columnsPerSecond > 0.0) || (i + 1) * columnsPerSecond > kLastTickColumn || i >= kLastTickColumn) break;
    }
}

void PitchView::Update() {
    prepareToDraw();
    if (count < kMaxFrames) {
        const auto k = static_cast<uint16_t>(count + 1);
        count = k;
        storeRecord(
            k, {current_.frequency, kit.machine.peekw(machine::Bios::kDataSegment, machine::Bios::kTickCounterOffset)});

        PenPoint next = pen;
        next.x = static_cast<int16_t>(relBounds.x1 + 1 + k);
        const int n = current_.note;
        if (n >= kLowestShown && n <= kHighestShown) {
            const screen::StaffPosition place = screen::StaffPosTable[static_cast<std::size_t>(n)];
            // Two pixels a diatonic step, a sharp one above its natural, the bass staff 5 lower.
            const int d = 2 * (50 - place.position) - (place.sharp != 0 ? 1 : 0);
            next.y = static_cast<int16_t>(relBounds.y1 + d + (n < kLowestTreble ? 10 : 5));
        }
        const int colour = current_.outOfRange ? kOutOfRangeColour : traceColour;
        const int ox = ownerSeen.x1;
        const int oy = ownerSeen.y1;
        kit.primitives.DrawLine(prevPen.x + ox, prevPen.y + oy, next.x + ox, next.y + oy, colour);
        pen = next;
        prevPen = next;
    }
    finishDrawing();
}

PitchRecord PitchView::record(std::size_t k) const {
    PitchRecord r;
    if (k >= 1 && k <= kCapacity && data) std::memcpy(&r, data.get() + (k - 1) * sizeof(PitchRecord), sizeof r);
    return r;
}

std::vector<PitchRecord> PitchView::records() const {
    std::vector<PitchRecord> out;
    out.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) out.push_back(record(k));
    return out;
}

void PitchView::storeRecord(std::size_t k, const PitchRecord& r) {
    std::memcpy(data.get() + (k - 1) * sizeof(PitchRecord), &r, sizeof r);
}

}  // namespace views
