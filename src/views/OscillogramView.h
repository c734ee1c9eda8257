#pragma once

#include <cstdint>
#include <string_view>

#include "views/TraceView.h"
#include "views/ViewContext.h"

namespace views {

// The waveform of the current block: the first 361 raw samples, one pixel each, around a zero
// line in the middle of the panel, with a tick per millisecond under it. There is no trigger:
// each frame shows its block from the first sample. Like the spectrum, the line is redrawn by
// erasing and drawing only the segments whose end points changed.
//
// Make it with makeWindow (it draws itself then).
class OscillogramView : public TraceView {
public:
    static constexpr std::int16_t kZeroLine = 50;

    // Its trace entry i (1..640) is the offset of sample i.
    OscillogramView(screen::DrawingKit& kit, const platform::Rect& owner, const ViewContext& context);

    // The axis strip with its ticks, the empty panel and its zero line.
    void Draw() override;
    // The samples of ScopeSamples as the line.
    void Update() override;
    // Asks for a name and writes all 1024 samples as a .osc file.
    void Save() override;
    // Reads a .osc file into ScopeSamples.
    void Load(std::string_view fileName) override;
};

}  // namespace views
