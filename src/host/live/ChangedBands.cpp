#include "host/live/ChangedBands.h"

#include <algorithm>
#include <cstring>

namespace host {

ChangedBands ChangedBands::update(const std::uint32_t* picture, std::uint32_t* shown, const Rows& rows) {
    ChangedBands bands;
    int lastChangedRow = -2;
    for (int y = 0; y < kHeight; ++y) {
        if (!rows[y]) continue;
        const std::uint32_t* in = picture + y * kWidth;
        std::uint32_t* out = shown + y * kWidth;
        if (std::memcmp(in, out, kWidth * sizeof(std::uint32_t)) == 0) continue;
        int left = 0;
        while (in[left] == out[left]) ++left;
        int right = kWidth;
        while (in[right - 1] == out[right - 1]) --right;
        std::memcpy(out + left, in + left, static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
        if (y == lastChangedRow + 1 || bands.count == kMaxBands) {
            ScreenRect& current = bands.band[bands.count - 1];
            current = {std::min(current.x0, left), current.y0, std::max(current.x1, right), y + 1};
        } else {
            bands.band[bands.count++] = {left, y, right, y + 1};
        }
        lastChangedRow = y;
    }
    return bands;
}

}  // namespace host
