/*
 * Sets up what the two trace views share: the constructor obtains the offset buffer and resets the
 * record of the line drawn last, and drawAxisStrip paints the labelled strip of ticks beneath the
 * panel.
 */
#include "views/TraceView.h"

#include "screen/Primitives.h"
#include "views/Layout.h"
#include "views/TraceLine.h"
#include "views/ViewData.h"
#include "views/ViewPanel.h"

namespace views {

TraceView::TraceView(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect, const ViewContext& context,
                     std::int16_t emptyOffset)
    : ViewBase(drawingKit, ownerRect, ViewRelBounds, ViewFillColour, ViewTraceColour), context_(context) {
    takeViewBuffer(*this, kTraceBytes);
    context_.prevTrace.fill(emptyOffset);
}

std::int16_t* TraceView::trace() const { return traceOffsets(*this); }

void TraceView::drawAxisStrip(screen::Primitives& draw, std::string_view label,
                              const std::function<double(int)>& column, const std::function<bool(int)>& nextFits) {
    const int l = bounds.x1;
    const int t = bounds.y1;
    draw.FillBar(l, t + 102, l + 362, t + 113, 5);
    draw.DrawShadowText(l + 322, t + 105, 15, 0, label);
    for (int i = 0; i <= 361; ++i) {
        const double x = i == 0 ? 0.0 : column(i);
        // Written as a negated range test so that a NaN from column also ends the loop, before the
        // cast to int.
        if (!(x >= 0.0 && x <= 361.0)) {
            break;
        }
        drawAxisTick(draw, l, t, static_cast<int>(x));
        if (!nextFits(i + 1)) {
            break;
        }
    }
}

}  // namespace views
