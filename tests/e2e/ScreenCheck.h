#pragma once
// Reads the program's screen from its PNG snapshots: the colour index of a pixel, the toolbar's
// button states, the desktop pattern, and the comparison with a checked-in golden picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "host/run/Png.h"
#include "screen/Palette.h"

namespace e2e {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// An inclusive screen box.
struct Box {
    int x1 = 0;
    int y1 = 0;
    int x2 = -1;
    int y2 = -1;
    [[nodiscard]] bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    [[nodiscard]] Box moved(int dx, int dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
};

// The screen as the program's 16 colours: each pixel of a snapshot matched against the program
// palette as the card's DAC shows it (6 bits widened to 8), -1 for a colour the palette lacks.
class Screen {
public:
    explicit Screen(const host::RgbImage& image) : image_(image) {
        for (int c = 0; c < 16; ++c)
            for (int k = 0; k < 3; ++k) {
                const auto v = static_cast<unsigned>(screen::ProgramPalette[static_cast<std::size_t>(3 * c + k)]);
                rgb_[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(v << 2 | v >> 4);
            }
    }
    static std::optional<Screen> load(const std::string& path, std::string* error) {
        auto image = host::readPng(path, error);
        if (!image) return std::nullopt;
        if (image->width != kScreenWidth || image->height != kScreenHeight) {
            if (error) *error = path + " is not a 640x480 picture";
            return std::nullopt;
        }
        return Screen(*image);
    }

    [[nodiscard]] int colourAt(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 3;
        for (int c = 0; c < 16; ++c) {
            const auto& p = rgb_[static_cast<std::size_t>(c)];
            if (image_.rgb[i] == p[0] && image_.rgb[i + 1] == p[1] && image_.rgb[i + 2] == p[2]) return c;
        }
        return -1;
    }
    [[nodiscard]] bool samePixel(int x, int y, const Screen& other, int ox, int oy) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 3;
        const std::size_t j = (static_cast<std::size_t>(oy) * kScreenWidth + static_cast<std::size_t>(ox)) * 3;
        return image_.rgb[i] == other.image_.rgb[j] && image_.rgb[i + 1] == other.image_.rgb[j + 1] &&
               image_.rgb[i + 2] == other.image_.rgb[j + 2];
    }
    // Pixels of box that differ from the same box of other moved by (dx, dy), leaving out the
    // pixels of `skip` (where the mouse cursor stands).
    [[nodiscard]] int differences(const Box& box, const Screen& other, int dx = 0, int dy = 0,
                                  const Box& skip = {}) const {
        int count = 0;
        for (int y = box.y1; y <= box.y2; ++y)
            for (int x = box.x1; x <= box.x2; ++x)
                if (!skip.holds(x, y) && !samePixel(x, y, other, x + dx, y + dy)) ++count;
        return count;
    }
    // Pixels of box in colour c.
    [[nodiscard]] int count(const Box& box, int c) const {
        int n = 0;
        for (int y = box.y1; y <= box.y2; ++y)
            for (int x = box.x1; x <= box.x2; ++x)
                if (colourAt(x, y) == c) ++n;
        return n;
    }
    // The rightmost column of box with a pixel in colour c, or -1.
    [[nodiscard]] int lastColumnWith(const Box& box, int c) const {
        for (int x = box.x2; x >= box.x1; --x)
            for (int y = box.y1; y <= box.y2; ++y)
                if (colourAt(x, y) == c) return x;
        return -1;
    }
    const host::RgbImage& image() const { return image_; }

private:
    host::RgbImage image_;
    std::array<std::array<std::uint8_t, 3>, 16> rgb_{};
};

// The screen in a picture of the live window at its default scale, where every screen pixel
// is a 2x2 block.
inline Screen screenOfWindow(const host::RgbImage& window) {
    host::RgbImage screen{kScreenWidth, kScreenHeight, {}};
    screen.rgb.reserve(kScreenWidth * kScreenHeight * 3);
    for (unsigned y = 0; y < kScreenHeight; ++y)
        for (unsigned x = 0; x < kScreenWidth; ++x) {
            const std::size_t i = (std::size_t{2 * y} * window.width + 2 * x) * 3;
            screen.rgb.insert(screen.rgb.end(), window.rgb.begin() + static_cast<std::ptrdiff_t>(i),
                              window.rgb.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
    return Screen(screen);
}

// The desktop's 8x8 pattern at a screen pixel: colour 3 on colour 0.
inline int desktopColourAt(int x, int y) {
    constexpr std::uint8_t rows[8] = {0x54, 0x74, 0x54, 0x46, 0x55, 0x15, 0x56, 0x70};
    return (rows[y % 8] >> (7 - x % 8) & 1) ? 3 : 0;
}
// Pixels of box that are not the desktop pattern, leaving out skip.
inline int nonDesktopPixels(const Screen& s, const Box& box, const Box& skip = {}) {
    int n = 0;
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x)
            if (!skip.holds(x, y) && s.colourAt(x, y) != desktopColourAt(x, y)) ++n;
    return n;
}

// Where the main window and its parts stand for a main window whose top-left corner is (x, y).
struct WindowPlace {
    int x = 108;
    int y = 120;
    [[nodiscard]] Box main() const { return {x, y, x + 444, y + 237}; }
    [[nodiscard]] Box view() const { return {x + 62, y + 42, x + 424, y + 143}; }
    // The view's plot panel inside its bevel.
    [[nodiscard]] Box viewPanel() const { return {x + 63, y + 43, x + 423, y + 142}; }
    [[nodiscard]] Box frequencyDisplay() const { return {x + 182, y + 170, x + 254, y + 184}; }
    [[nodiscard]] Box centsMeter() const { return {x + 26, y + 170, x + 150, y + 183}; }
    [[nodiscard]] Box noteStaff() const { return {x + 26, y + 42, x + 52, y + 143}; }
    // The toolbar origin and a point inside a button that stands bx right of it.
    [[nodiscard]] int toolbarX() const { return x + 444 - 323; }
    [[nodiscard]] int toolbarY() const { return y + 237 - 29; }
};

// The toolbar buttons: their x relative to the toolbar origin.
enum class Button {
    Run = 0,
    Stop = 21,
    Pause = 42,
    Save = 71,
    Pitch = 214,
    Spectrum = 235,
    Oscillogram = 256,
    Quit = 287
};

inline int buttonCentreX(const WindowPlace& w, Button b) { return w.toolbarX() + static_cast<int>(b) + 9; }
inline int buttonCentreY(const WindowPlace& w) { return w.toolbarY() + 9; }

// A raised button's outer frame starts in colour 15 at its top-left pixel, a pressed one's in
// colour 8; anything else there is not a button.
inline std::optional<bool> buttonDown(const Screen& s, const WindowPlace& w, Button b) {
    const int c = s.colourAt(w.toolbarX() + static_cast<int>(b), w.toolbarY());
    if (c == 8) return true;
    if (c == 15) return false;
    return std::nullopt;
}

// Compares a snapshot with tests/data/golden/NAME pixel for pixel; KORAVEL_UPDATE_GOLDEN=1
// writes the snapshot there instead (look at it before committing it).
inline void expectMatchesGolden(const std::string& snapshotPath, const std::string& name) {
    const std::string golden = std::string(KORAVEL_TEST_DATA_DIR) + "/golden/" + name;
    std::string error;
    const auto picture = host::readPng(snapshotPath, &error);
    ASSERT_TRUE(picture) << error;
    const char* update = std::getenv("KORAVEL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_EQ(host::writePng(golden, *picture), "");
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto expected = host::readPng(golden, &error);
    ASSERT_TRUE(expected) << error << " (KORAVEL_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(expected->width, picture->width);
    ASSERT_EQ(expected->height, picture->height);
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < picture->rgb.size(); i += 3)
        if (picture->rgb[i] != expected->rgb[i] || picture->rgb[i + 1] != expected->rgb[i + 1] ||
            picture->rgb[i + 2] != expected->rgb[i + 2]) {
            if (differing++ == 0) first = i / 3;
        }
    EXPECT_EQ(differing, 0u) << name << ": first difference at " << first % picture->width << ","
                             << first / picture->width << " (snapshot " << snapshotPath << ")";
}

}  // namespace e2e
