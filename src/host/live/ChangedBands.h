#pragma once
#include <array>
#include <bitset>
#include <cstdint>

namespace host {

// A part of the 640x480 picture, in screen pixels; x1 and y1 exclusive.
struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What changed between two pictures, as bands of neighbouring changed rows, each only as wide
// as its own changes, top to bottom. A frame that changes the readout at the bottom and a
// marker at the top sends two small bands to the window system, not the box around both.
struct ChangedBands {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // More bands than this are sent as one with the last, so a picture of many scattered
    // changes stays a few requests.
    static constexpr int kMaxBands = 16;
    using Rows = std::bitset<kHeight>;

    std::array<ScreenRect, kMaxBands> band{};
    int count = 0;

    // Copies into shown (kWidth x kHeight, row by row) what differs in picture on the given rows,
    // the others being known to be equal, and returns where they differed.
    static ChangedBands update(const std::uint32_t* picture, std::uint32_t* shown, const Rows& rows);
};

}  // namespace host
