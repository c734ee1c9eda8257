#include "views/OscillogramView.h"

#include <algorithm>
#include <cmath>

#include "analysis/AnalysisFrame.h"
#include "machine/Pc.h"
#include "platform/MouseKit.h"
#include "screen/Primitives.h"
#include "views/DataFileSaver.h"
#include "views/Layout.h"
#include "views/OscFile.h"
#include "views/TraceLine.h"
#include "views/ViewData.h"
#include "views/ViewPanel.h"

namespace views {

namespace {

constexpr int kTraceEntries = OscillogramView::kTraceBytes / 2;
// Offsets stay on the panel, whatever a sample holds.
constexpr double kTopRow = 0.0;
constexpr double kBottomRow = 101.0;

}  // namespace

OscillogramView::OscillogramView(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect,
                                 const ViewContext& context)
    : TraceView(drawingKit, ownerRect, context, kZeroLine) {}

void OscillogramView::Draw() {
    ViewBase::Draw();
    const DrawingCursorGuard cursor(*this);
    screen::Primitives& draw = kit.primitives;
    // A tick per millisecond while the next would still be inside the 312 pixels left of the label.
    // The sample count i * rate is formed before the division, so that a tick lying exactly
    // half-way between two columns rounds to the even one.
    const double rate = context_.effectiveRate;
    drawAxisStrip(
        draw, "t,ms", [rate](int i) { return std::nearbyint(i * rate / 1000.0); },
        [rate](int next) { return next * rate / 1000.0 <= 312.0; });
    const int l = bounds.x1;
    const int t = bounds.y1;
    draw.DrawBevelBox(l, t, l + 362, t + 101, -1, 0, 0, fillColour, 2);
    context_.prevTrace.fill(kZeroLine);
    draw.DrawLine(l + 1, t + kZeroLine, l + 361, t + kZeroLine, traceColour);
}

void OscillogramView::Update() {
    prepareToDraw();
    const double scale = 49.5 / context_.frame.fullScaleMax;
    std::int16_t* offsets = trace();
    for (int i = 0; i < kTraceEntries; ++i) {
        const double offset =
            kZeroLine - std::nearbyint(scale * context_.scopeSamples.values[static_cast<std::size_t>(i)]);
        offsets[i] = static_cast<std::int16_t>(offset == offset ? std::clamp(offset, kTopRow, kBottomRow) : kZeroLine);
    }
    redrawTrace(kit.primitives, bounds.x1, bounds.y1, offsets, context_.prevTrace, fillColour, traceColour);
    finishDrawing();
}

void OscillogramView::Save() {
    context_.saver.save("osc", [this] { return oscText(context_.scopeSamples, context_.effectiveRate); });
}

void OscillogramView::Load(std::string_view fileName) { loadOsc(std::string(fileName), context_.scopeSamples); }

}  // namespace views
