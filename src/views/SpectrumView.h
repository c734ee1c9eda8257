#pragma once

#include <cstdint>
#include <string_view>

#include "views/TraceView.h"
#include "views/ViewContext.h"

namespace views {

// The power spectrum of the current frame as a line graph: one pixel per bin from 0 Hz, the
// first 361 of the 512 bins, level from the bottom of the panel up on a linear or a logarithmic
// scale, with a tick per kilohertz under it. The line is redrawn by erasing only the segments
// whose end points changed, so a steady spectrum costs almost no drawing.
//
// Make it with makeWindow (it draws itself then).
class SpectrumView : public TraceView {
public:
    static constexpr std::uint16_t kBins = 512;
    static constexpr std::int16_t kBottom = 99;  // offset of power 0 (and 1)

    // Its trace entry i (1..640) is the offset of bin i.
    SpectrumView(screen::DrawingKit& kit, const platform::Rect& owner, const ViewContext& context);

    // The axis strip with its ticks, the empty panel; the line drawn last is forgotten.
    void Draw() override;
    // The frame's spectrum at the scale of the frame's gain; a spectrum of zeros keeps the last.
    void Update() override;
    // Asks for a name and writes the frame's spectrum as a .spc file.
    void Save() override;
    // Reads a .spc file into the frame's spectrum.
    void Load(std::string_view fileName) override;

    // The offsets of bins 1..512 for the spectrum, as Update computes them.
    void computeTrace();

private:
    void computeLogarithmic(const std::int32_t* power);
    void computeLinear(const std::int32_t* power);
};

}  // namespace views
