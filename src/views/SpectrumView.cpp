#include "views/SpectrumView.h"

#include <cmath>
#include <span>

#include "analysis/AnalysisFrame.h"
#include "analysis/Normalise.h"
#include "analysis/Utilities.h"
#include "machine/Pc.h"
#include "platform/MouseKit.h"
#include "screen/Primitives.h"
#include "settings/Settings.h"
#include "views/DataFileSaver.h"
#include "views/Layout.h"
#include "views/SpcFile.h"
#include "views/TraceLine.h"
#include "views/ViewData.h"
#include "views/ViewPanel.h"

namespace views {

namespace {

constexpr std::int16_t kFullScaleOffset = 0;

// The offset of a level v above the bottom: the top row for anything at or beyond it, the
// bottom row for nothing (or less).
std::int16_t offsetOf(double v) {
    if (!(v > 0.0)) {
        return SpectrumView::kBottom;
    }
    if (v >= SpectrumView::kBottom) {
        return kFullScaleOffset;
    }
    return static_cast<std::int16_t>(SpectrumView::kBottom - static_cast<int>(v));
}

std::uint16_t logOfRounded(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= 0.0)) {
        return 0;
    }
    return analysis::Log2Fixed(rounded >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rounded));
}

}  // namespace

SpectrumView::SpectrumView(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect, const ViewContext& context)
    : TraceView(drawingKit, ownerRect, context, 0) {}

void SpectrumView::Draw() {
    ViewBase::Draw();
    const DrawingCursorGuard cursor(*this);
    screen::Primitives& draw = kit.primitives;
    // A tick per kilohertz while the next would still be inside the 312 pixels left of the label.
    const double rate = context_.effectiveRate;
    drawAxisStrip(
        draw, "f,KHz", [rate](int i) { return std::nearbyint(i * 1000.0 * 1024.0 / rate); },
        [rate](int next) { return next * 1000.0 <= rate * 312.0 / 1024.0; });
    draw.DrawBevelBox(bounds.x1, bounds.y1, bounds.x1 + 362, bounds.y1 + 101, -1, 0, 0, fillColour, 2);
    context_.prevTrace.fill(0);
}

void SpectrumView::computeLogarithmic(const std::int32_t* power) {
    const analysis::AnalysisFrame& frame = context_.frame;
    const int sum =
        logOfRounded(frame.referencePower) +
        2 * (logOfRounded(frame.gain) +
             analysis::Log2Fixed(static_cast<std::uint32_t>(static_cast<std::uint16_t>(frame.fullScaleMax))) -
             analysis::Log2Fixed(static_cast<std::uint32_t>(analysis::NormTarget)));
    const auto g = static_cast<std::uint16_t>(sum);  // the peak's logarithm, a 16-bit word
    const double scale = g <= 1 ? 99.0 : 99.0 / g;
    std::int16_t* offsets = trace();
    for (int i = 0; i < kBins; ++i) {
        const double level = std::trunc(scale * analysis::Log2Fixed(static_cast<std::uint32_t>(power[i])));
        offsets[i] = offsetOf(level);
    }
}

void SpectrumView::computeLinear(const std::int32_t* power) {
    const analysis::AnalysisFrame& frame = context_.frame;
    const double amplitude = frame.gain * frame.fullScaleMax / analysis::NormTarget;
    const double fullScale = amplitude * amplitude * frame.referencePower;
    const double scale = fullScale == 0.0 ? 0.0 : context_.settings.SpectrumGain * 99.0 / fullScale;
    std::int16_t* offsets = trace();
    for (int i = 0; i < kBins; ++i) {
        offsets[i] = offsetOf(std::trunc(scale * power[i]));
    }
}

void SpectrumView::computeTrace() {
    const analysis::AnalysisFrame& frame = context_.frame;
    const std::int32_t* power = frame.power.get();
    if (power == nullptr || frame.length < 2 * kBins) {
        return;
    }
    if (power[analysis::MaxIndex32(power, kBins) - 1] == 0) {
        return;  // no spectrum: the last one stays
    }
    if (context_.settings.SpectrumLogScale) {
        computeLogarithmic(power);
    } else {
        computeLinear(power);
    }
}

void SpectrumView::Update() {
    prepareToDraw();
    computeTrace();
    redrawTrace(kit.primitives, bounds.x1, bounds.y1 + 1, trace(), context_.prevTrace, fillColour, traceColour);
    finishDrawing();
}

void SpectrumView::Save() {
    const analysis::AnalysisFrame& frame = context_.frame;
    context_.saver.save("spc", [&frame, this] {
        return spcText(std::span<const std::int32_t>(frame.power.get(), frame.power ? frame.length / 2u : 0u),
                       context_.effectiveRate);
    });
}

void SpectrumView::Load(std::string_view fileName) {
    analysis::AnalysisFrame& frame = context_.frame;
    if (frame.power) {
        loadSpc(std::string(fileName), std::span<std::int32_t>(frame.power.get(), frame.length / 2u));
    }
}

}  // namespace views
