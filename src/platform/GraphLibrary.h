#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PlanarVideo.h"

namespace machine {
class Pc;
}

namespace platform {

// Result codes of the graphics library. 0 is success; failures are negative.
inline constexpr int GrOk = 0;
inline constexpr int GrNoInitGraph = -1;      // a drawing call before initGraph
inline constexpr int GrNotDetected = -2;      // no graphics hardware answered
inline constexpr int GrFileNotFound = -3;     // driver neither registered nor in the path
inline constexpr int GrInvalidDriver = -4;    // a driver image that is not one of ours
inline constexpr int GrInvalidMode = -10;     // the driver has no such mode
inline constexpr int GrError = -11;           // generic failure (bad argument, full table)
inline constexpr int GrDisplayRefused = -20;  // the host could not open a window for the mode

// Driver numbers: 0 asks the library to detect the hardware.
inline constexpr int DetectDriver = 0;
inline constexpr int VgaDriver = 9;
// Modes of the VGA driver; 2 is 640x480 in 16 colours, the only one this library drives.
inline constexpr int VgaHiMode = 2;

// Text justification.
inline constexpr int LeftText = 0;
inline constexpr int CentreText = 1;
inline constexpr int RightText = 2;
inline constexpr int BottomText = 0;
inline constexpr int TopText = 2;

// Fill styles: 0 paints the background colour, 1 solid, 12 the user pattern.
inline constexpr int EmptyFill = 0;
inline constexpr int SolidFill = 1;
inline constexpr int UserFill = 12;

// putImage modes: 0 copies the image as stored.
inline constexpr int CopyPut = 0;
inline constexpr int XorPut = 1;
inline constexpr int OrPut = 2;
inline constexpr int AndPut = 3;
inline constexpr int NotPut = 4;

// One size byte and the 16 palette-register values (the DAC entry shown for each colour).
struct PaletteRecord {
    uint8_t size = 16;
    std::array<int8_t, 16> colours{};
    friend bool operator==(const PaletteRecord&, const PaletteRecord&) = default;
};

// The 8x8 pattern of a fill: rows top to bottom, most significant bit leftmost.
using FillPattern = std::array<uint8_t, 8>;

// Answers the mode a user driver wants; negative means "not here".
using DetectFunction = std::function<int()>;

// The image of our VGA driver, held in the program so no driver file is read.
std::span<const uint8_t> egaVgaDriverImage();

// The graphics library: the 640x480 16-colour mode on the machine's VGA, lines, text in the
// built-in 8x8 font, pattern bars, image copy and the palette record. Everything it draws goes
// into video memory through the graphics controller and leaves the controller in the program's
// normal state (map mask 0Fh, bit mask FFh, write mode 0, function 0, colour don't care 0Fh,
// set/reset disabled), so the program's own primitives can follow without setting it up.
class GraphLibrary {
public:
    explicit GraphLibrary(machine::Pc& machine);

    // Adds a driver by name with its detection function; returns its driver number (>= 10)
    // or a negative result code.
    int installUserDriver(std::string_view name, DetectFunction detect);
    // Makes a driver image known, so initGraph finds it without a file; returns the driver
    // number it serves or a negative result code (the same code graphResult then reports).
    int registerDriver(std::span<const uint8_t> image);

    // Starts graphics. driver 0 detects; on failure driver receives the (negative) result code.
    void initGraph(int& driver, int& mode, std::string_view driverPath);
    // The result of the last operation; reading it resets it to GrOk.
    int graphResult();
    // Names the failure; for a refused display it includes the display's reason.
    [[nodiscard]] std::string graphErrorMsg(int code) const;
    // Puts back the video mode that was in force when initGraph ran.
    void closeGraph();
    [[nodiscard]] bool isOpen() const { return open_; }

    [[nodiscard]] int getMaxX() const { return 639; }
    [[nodiscard]] int getMaxY() const { return 479; }

    void setColour(int colour);
    [[nodiscard]] int getColour() const { return colour_; }

    // Solid, one pixel wide, both end points painted, clipped to the screen.
    void line(int x1, int y1, int x2, int y2);

    void setTextJustify(int horizontal, int vertical);
    // Left/top puts the first glyph's top-left pixel at (x, y); right makes the last column x;
    // bottom makes the last row y; centre puts the middle of the text at x (or y).
    void outTextXY(int x, int y, std::string_view text);
    [[nodiscard]] static int textWidth(std::string_view text) { return 8 * static_cast<int>(text.size()); }
    [[nodiscard]] static int textHeight(std::string_view) { return 8; }

    // The next bar uses this pattern: set bits in colour, clear bits in colour 0.
    void setFillPattern(const FillPattern& pattern, int colour);
    void setFillStyle(int style, int colour);
    // Inclusive corners, no outline; corners in any order.
    void bar(int x1, int y1, int x2, int y2);

    // Draws an image in the library's format: two 16-bit words (width - 1, height - 1), then per
    // row four plane rows in the order plane 3, 2, 1, 0, each (width + 7) / 8 bytes, MSB leftmost.
    // Parts outside the screen are clipped. A truncated image draws nothing and reports GrError.
    void putImage(int x, int y, std::span<const uint8_t> image, int mode);
    [[nodiscard]] static size_t imageSize(int width, int height);

    void getPalette(PaletteRecord& palette);
    void setAllPalette(const PaletteRecord& palette);

private:
    struct UserDriver {
        std::string name;
        DetectFunction detect;
    };
    bool ensureOpen();
    [[nodiscard]] bool vgaAnswers();
    void fail(int code);
    // Paints the pixels of row y from x1 to x2 (inclusive, clipped) whose pattern bit is set.
    void paintRow(int x1, int x2, int y, uint8_t pattern);
    // The pixels of pattern in video byte column bx of row y, as paintRow over that byte's eight
    // pixels does: nothing off the screen, nothing for an empty pattern.
    void paintByte(int bx, int y, uint8_t pattern) {
        if (pattern == 0 || y < 0 || y >= PlanarVideo::kHeight || bx < 0 || bx >= PlanarVideo::kBytesPerRow) return;
        video_.paint(PlanarVideo::offsetOf(bx, y), pattern);
    }

    machine::Pc& machine_;
    PlanarVideo video_;
    std::string displayReason_;
    std::vector<UserDriver> userDrivers_;
    bool vgaRegistered_ = false;
    bool open_ = false;
    int result_ = GrOk;
    int savedBiosMode_ = 3;
    int colour_ = 15;
    int justifyH_ = LeftText;
    int justifyV_ = TopText;
    int fillStyle_ = SolidFill;
    int fillColour_ = 15;
    FillPattern userPattern_{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

}  // namespace platform
