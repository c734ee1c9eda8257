#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "views/ViewBase.h"
#include "views/ViewContext.h"

namespace screen {
class Primitives;
}

namespace views {

// What the spectrum and the oscillogram share: the panel at (62, 42)-(424, 143) in the owner,
// fill colour 15 and trace colour 10, the line's 640 offsets in a buffer of the program's
// conventional memory (without it the program ends with exit code 1), and an axis strip under
// the panel with a unit's label and a row of ticks.
class TraceView : public ViewBase {
public:
    static constexpr std::uint16_t kTraceBytes = 1280;  // 640 offsets

    // TraceBuffer entry i (1..640): the offset of point i below the top of the panel.
    [[nodiscard]] std::int16_t traceAt(int i) const { return trace()[i - 1]; }

protected:
    // The line drawn last starts at emptyOffset everywhere.
    TraceView(screen::DrawingKit& kit, const platform::Rect& owner, const ViewContext& context,
              std::int16_t emptyOffset);

    [[nodiscard]] std::int16_t* trace() const;

    // The strip's bar and its label, then a tick at column(i) for i = 1, 2, ... (the first at
    // column 0) while it lies on the strip and nextFits(i + 1) says the next would still stand
    // left of the label.
    void drawAxisStrip(screen::Primitives& draw, std::string_view label, const std::function<double(int)>& column,
                       const std::function<bool(int)>& nextFits);

    ViewContext context_;
};

}  // namespace views
