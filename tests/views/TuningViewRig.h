#pragma once
// A machine in the 640x480 16-colour mode with the windows' drawing kit on it, the main window's
// rectangle at its start-up place, the frame's result and its saved copy, and the screen read
// back straight from the card's planes, so a check never depends on the code it checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/PitchResult.h"
#include "machine/Machine.h"
#include "platform/Font8x8.h"
#include "platform/Rect.h"
#include "support/GraphicsRig.h"
#include "views/ViewBase.h"

namespace views_test {

using test_support::Pixel;
using test_support::PixelSet;
using test_support::quietMachine;

// The background every test screen starts from: a colour none of the windows draws with.
inline constexpr int kBackground = 3;

// The set bits of an 8-pixel-wide bitmap with its top-left pixel at (x, y).
inline PixelSet bitmapPixels(std::span<const uint8_t> rows, int x, int y) {
    PixelSet set;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int b = 0; b < 8; ++b)
            if (rows[r] >> (7 - b) & 1) set.insert({x + b, y + static_cast<int>(r)});
    return set;
}

// The pixels of a text in the library's 8x8 font with its top-left at (x, y).
inline PixelSet textPixels(std::string_view text, int x, int y) {
    PixelSet set;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = platform::font8x8()[static_cast<uint8_t>(text[i])];
        const PixelSet one = bitmapPixels(glyph, x + 8 * static_cast<int>(i), y);
        set.insert(one.begin(), one.end());
    }
    return set;
}

inline PixelSet shifted(const PixelSet& set, int dx, int dy) {
    PixelSet out;
    for (const auto& [x, y] : set) out.insert({x + dx, y + dy});
    return out;
}

class TuningViewRig : public test_support::GraphicsRig {
protected:
    void SetUp() override {
        GraphicsRig::SetUp();
        primitives.FillBar(0, 0, 639, 479, kBackground);
    }

    // The pixels of x1..x2 x y1..y2 in this colour.
    [[nodiscard]] PixelSet withColour(int colour, int x1, int y1, int x2, int y2) {
        PixelSet set;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (pixel(x, y) == colour) set.insert({x, y});
        return set;
    }
    [[nodiscard]] std::vector<int> screen() {
        std::vector<int> colours;
        colours.reserve(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) colours.push_back(pixel(x, y));
        return colours;
    }

    static void set(analysis::PitchResult& result, int note, int cents, int tolerance, std::string_view text,
                    bool outOfRange) {
        result.note = static_cast<int16_t>(note);
        result.cents = static_cast<int16_t>(cents);
        result.tolerance = static_cast<int16_t>(tolerance);
        result.frequencyText.assign(text);
        result.outOfRange = outOfRange;
    }
    // What the frame cycle does around the indicators: the result before the frame is saved,
    // and put back after a frame out of range.
    void beginFrame() { previous = current; }
    void endFrame() {
        if (current.outOfRange) current = previous;
    }

    platform::Rect mainRect = platform::makeRect(108, 120, 552, 357);
    analysis::PitchResult current;
    analysis::PitchResult previous;
};

}  // namespace views_test
