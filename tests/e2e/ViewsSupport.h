#pragma once
// Headless runs that open the views, save and load data files, and read the screen the program
// showed from its snapshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"
#include "host/run/Png.h"

namespace views_e2e {

// The main window at its start-up place: the view panel's top-left corner and the buttons.
inline constexpr int kL = 170;
inline constexpr int kT = 162;
inline constexpr int kButtonY = 337;
inline constexpr int kRunX = 238;
inline constexpr int kStopX = 259;
inline constexpr int kPauseX = 280;
inline constexpr int kSaveX = 309;
inline constexpr int kPitchX = 452;
inline constexpr int kSpectrumX = 473;
inline constexpr int kOscillogramX = 494;
// Where the mouse rests for a snapshot: inside the main window, clear of the view and buttons.
inline constexpr const char* kRestMove = "move 130 300";

using Rgb = std::uint32_t;

class Screen {
public:
    explicit Screen(host::RgbImage image) : image_(std::move(image)) {}

    [[nodiscard]] Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * image_.width + static_cast<std::size_t>(x)) * 3;
        return static_cast<Rgb>(image_.rgb[i] << 16 | image_.rgb[i + 1] << 8 | image_.rgb[i + 2]);
    }
    // The most frequent colour of the panel's interior: its fill.
    [[nodiscard]] Rgb panelFill() const {
        std::map<Rgb, int> counts;
        for (int y = kT + 1; y <= kT + 100; ++y)
            for (int x = kL + 1; x <= kL + 361; ++x) ++counts[at(x, y)];
        Rgb best = 0;
        int most = 0;
        for (const auto& [colour, n] : counts)
            if (n > most) {
                most = n;
                best = colour;
            }
        return best;
    }
    [[nodiscard]] bool sameArea(const Screen& other, int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != other.at(x, y)) return false;
        return true;
    }
    [[nodiscard]] const host::RgbImage& image() const { return image_; }

private:
    host::RgbImage image_;
};

inline Screen loadScreen(const e2e::WorkDir& dir, const std::string& name) {
    std::string error;
    auto image = host::readPng(dir.file(name), &error);
    EXPECT_TRUE(image.has_value()) << name << ": " << error;
    return Screen(image ? *image : host::RgbImage{640, 480, std::vector<std::uint8_t>(640 * 480 * 3)});
}

// A headless run of a script with the data folder set to dir/data.
inline e2e::ProgramRun runScript(const e2e::WorkDir& dir, const std::string& input, const std::string& script,
                                 std::vector<std::string> extra = {}, const std::string& settings = "") {
    std::filesystem::create_directories(dir.path() / "data");
    dir.write("KORAVEL.INI", "DATADIR=" + (dir.path() / "data").string() + "\n" + settings);
    dir.write("run.script", script);
    std::vector<std::string> args = {"--headless", "--input=" + input, "--script=" + dir.file("run.script"),
                                     "--log=" + dir.file("frames.log")};
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::runProgram(dir, args);
}

inline std::vector<std::string> dataFiles(const e2e::WorkDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "data"))
        names.push_back(entry.path().filename().string());
    return names;
}

// The golden picture of the name, compared pixel for pixel (KORAVEL_UPDATE_GOLDEN=1 writes it).
inline void expectGolden(const Screen& screen, const std::string& name) {
    const std::string golden = std::string(KORAVEL_TEST_DATA_DIR) + "/golden/" + name;
    const char* update = std::getenv("KORAVEL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_EQ(host::writePng(golden, screen.image()), "");
        return;
    }
    std::string error;
    const auto expected = host::readPng(golden, &error);
    ASSERT_TRUE(expected) << error << " (KORAVEL_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(expected->width, screen.image().width);
    ASSERT_EQ(expected->height, screen.image().height);
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < expected->rgb.size(); i += 3)
        if (expected->rgb[i] != screen.image().rgb[i] || expected->rgb[i + 1] != screen.image().rgb[i + 1] ||
            expected->rgb[i + 2] != screen.image().rgb[i + 2])
            if (differing++ == 0) first = i / 3;
    EXPECT_EQ(differing, 0u) << name << ": first at " << first % 640 << "," << first / 640;
}

}  // namespace views_e2e
