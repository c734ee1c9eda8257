#include "platform/GraphLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <span>

#include "machine/Pc.h"
#include "platform/BiosVideo.h"
#include "platform/Font8x8.h"

namespace platform {

namespace {

// Our driver image: a signature, the driver's name and the one mode it drives. The library
// accepts only images that carry it, so any other bytes are refused as an invalid driver.
constexpr std::array<uint8_t, 16> kEgaVgaImage{'K', 'G', 'D', 'R', 'V', 1, 'E',       'G',
                                               'A', 'V', 'G', 'A', 0,   0, VgaHiMode, 0x12};
constexpr std::string_view kEgaVgaName = "EGAVGA";
constexpr int kFirstUserDriver = 10;
constexpr size_t kMaxUserDrivers = 10;

// The predefined fills, 8x8, most significant bit leftmost; 12 is the user's own pattern.
constexpr std::array<FillPattern, 12> kStylePatterns{{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0, 0, 0, 0xFF, 0, 0, 0},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
}};

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

uint16_t word(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::span<const uint8_t> egaVgaDriverImage() { return kEgaVgaImage; }

GraphLibrary::GraphLibrary(machine::Pc& machine) : machine_(machine), video_(machine) {}

void GraphLibrary::fail(int code) { result_ = code; }

int GraphLibrary::installUserDriver(std::string_view name, DetectFunction detect) {
    if (name.empty() || name.size() > 8) {
        fail(GrError);
        return GrError;
    }
    for (size_t i = 0; i < userDrivers_.size(); ++i) {
        if (sameName(userDrivers_[i].name, name)) {
            userDrivers_[i].detect = std::move(detect);
            return kFirstUserDriver + static_cast<int>(i);
        }
    }
    if (userDrivers_.size() >= kMaxUserDrivers) {
        fail(GrError);
        return GrError;
    }
    userDrivers_.push_back({std::string(name), std::move(detect)});
    return kFirstUserDriver + static_cast<int>(userDrivers_.size() - 1);
}

int GraphLibrary::registerDriver(std::span<const uint8_t> image) {
    if (!std::equal(image.begin(), image.end(), kEgaVgaImage.begin(), kEgaVgaImage.end())) {
        fail(GrInvalidDriver);
        return GrInvalidDriver;
    }
    vgaRegistered_ = true;
    return VgaDriver;
}

// A VGA graphics controller keeps what is written to its bit mask; an empty bus reads FFh.
bool GraphLibrary::vgaAnswers() {
    machine_.outb(0x3CE, 8);
    machine_.outb(0x3CF, 0x5A);
    const bool answers = machine_.inb(0x3CF) == 0x5A;
    machine_.outb(0x3CF, 0xFF);
    return answers;
}

void GraphLibrary::initGraph(int& driver, int& mode, std::string_view driverPath) {
    auto refuse = [&](int code) {
        fail(code);
        driver = code;
    };
    if (open_) closeGraph();
    displayReason_.clear();
    if (!vgaAnswers()) return refuse(GrNotDetected);

    // Detection answers our VGA driver in its 640x480 mode; a named driver must be ours, either
    // the built-in number or a user driver installed under the VGA driver's name.
    int chosenMode = mode;
    if (driver == DetectDriver) {
        chosenMode = VgaHiMode;
    } else if (driver >= kFirstUserDriver && driver < kFirstUserDriver + static_cast<int>(userDrivers_.size())) {
        const UserDriver& user = userDrivers_[static_cast<size_t>(driver - kFirstUserDriver)];
        if (!sameName(user.name, kEgaVgaName)) return refuse(GrFileNotFound);
        if (user.detect && chosenMode < 0) chosenMode = user.detect();
    } else if (driver != VgaDriver) {
        return refuse(GrInvalidDriver);
    }
    // No driver files are read: without the registered image the driver cannot be found,
    // whatever the path says.
    (void)driverPath;
    if (!vgaRegistered_) return refuse(GrFileNotFound);
    if (chosenMode != VgaHiMode) return refuse(GrInvalidMode);

    savedBiosMode_ = bios_video::currentMode(machine_);
    if (!bios_video::setMode(machine_, bios_video::kGraphicsMode)) {
        displayReason_ = bios_video::failure(machine_);
        return refuse(GrDisplayRefused);
    }
    video_.normal();
    open_ = true;
    result_ = GrOk;
    colour_ = 15;
    justifyH_ = LeftText;
    justifyV_ = TopText;
    fillStyle_ = SolidFill;
    fillColour_ = 15;
    driver = VgaDriver;
    mode = VgaHiMode;
}

int GraphLibrary::graphResult() {
    const int code = result_;
    result_ = GrOk;
    return code;
}

std::string GraphLibrary::graphErrorMsg(int code) const {
    switch (code) {
    case GrOk:
        return "No error";
    case GrNoInitGraph:
        return "Graphics not initialized (call initGraph first)";
    case GrNotDetected:
        return "Graphics hardware not detected";
    case GrFileNotFound:
        return "Device driver file not found (EGAVGA.BGI)";
    case GrInvalidDriver:
        return "Invalid device driver file";
    case GrInvalidMode:
        return "Invalid graphics mode for selected driver";
    case GrError:
        return "Graphics error";
    case GrDisplayRefused:
        return displayReason_.empty() ? std::string("The display cannot show the graphics mode")
                                      : "The display cannot show the graphics mode: " + displayReason_;
    default:
        return "Graphics error (" + std::to_string(code) + ")";
    }
}

void GraphLibrary::closeGraph() {
    if (!open_) return;
    bios_video::setMode(machine_, static_cast<uint8_t>(savedBiosMode_));
    open_ = false;
}

bool GraphLibrary::ensureOpen() {
    if (!open_) fail(GrNoInitGraph);
    return open_;
}

void GraphLibrary::setColour(int colour) { colour_ = colour & 15; }

void GraphLibrary::paintRow(int x1, int x2, int y, uint8_t pattern) {
    if (y < 0 || y >= PlanarVideo::kHeight) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, PlanarVideo::kWidth - 1);
    if (x1 > x2 || pattern == 0) return;
    // Every byte between the end bytes takes the whole pattern. A byte whose mask is empty is
    // passed over without an access; only an end byte can be one.
    const int firstByte = x1 >> 3, lastByte = x2 >> 3;
    std::array<uint8_t, PlanarVideo::kBytesPerRow> masks;
    const auto count = static_cast<size_t>(lastByte - firstByte + 1);
    std::fill_n(masks.begin(), count, pattern);
    masks[0] = static_cast<uint8_t>(masks[0] & (0xFF >> (x1 & 7)));
    masks[count - 1] = static_cast<uint8_t>(masks[count - 1] & (0xFF << (7 - (x2 & 7))));
    std::span<const uint8_t> run(masks.data(), count);
    int start = firstByte;
    if (run.front() == 0) {
        run = run.subspan(1);
        ++start;
    }
    if (!run.empty() && run.back() == 0) run = run.first(run.size() - 1);
    if (!run.empty()) video_.paintRun(PlanarVideo::offsetOf(start, y), run);
}

void GraphLibrary::line(int x1, int y1, int x2, int y2) {
    if (!ensureOpen()) return;
    video_.beginPaint(colour_);
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (true) {
        paintRow(x, x, y, 0xFF);
        if (x == x2 && y == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    video_.normal();
}

void GraphLibrary::setTextJustify(int horizontal, int vertical) {
    if (horizontal < LeftText || horizontal > RightText || vertical < BottomText || vertical > TopText) {
        fail(GrError);
        return;
    }
    justifyH_ = horizontal;
    justifyV_ = vertical;
}

void GraphLibrary::outTextXY(int x, int y, std::string_view text) {
    if (!ensureOpen() || text.empty()) return;
    const int width = textWidth(text);
    const int left = justifyH_ == LeftText ? x : justifyH_ == CentreText ? x - width / 2 : x - width + 1;
    const int top = justifyV_ == TopText ? y : justifyV_ == CentreText ? y - 4 : y - 7;
    const auto& font = font8x8();
    video_.beginPaint(colour_);
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph8x8& glyph = font[static_cast<unsigned char>(text[i])];
        const int gx = left + 8 * static_cast<int>(i);
        if (gx > PlanarVideo::kWidth - 1 || gx + 7 < 0) continue;
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = glyph[static_cast<size_t>(row)];
            if (bits == 0) continue;
            // Spread the row over the one or two video bytes it falls on.
            const int shift = ((gx % 8) + 8) % 8;
            const int bx = (gx - shift) / 8;
            const auto leftPart = static_cast<uint8_t>(bits >> shift);
            const auto rightPart = static_cast<uint8_t>(bits << (8 - shift));
            paintByte(bx, top + row, leftPart);
            if (shift != 0) paintByte(bx + 1, top + row, rightPart);
        }
    }
    video_.normal();
}

void GraphLibrary::setFillPattern(const FillPattern& pattern, int colour) {
    userPattern_ = pattern;
    fillStyle_ = UserFill;
    fillColour_ = colour & 15;
}

void GraphLibrary::setFillStyle(int style, int colour) {
    if (style < EmptyFill || style > UserFill) {
        fail(GrError);
        return;
    }
    fillStyle_ = style;
    fillColour_ = colour & 15;
}

// The pattern is tied to the screen (column x uses bit 7 - x mod 8 of row y mod 8), so bars
// painted side by side at different times join without a seam.
void GraphLibrary::bar(int x1, int y1, int x2, int y2) {
    if (!ensureOpen()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const FillPattern& pattern =
        fillStyle_ == UserFill ? userPattern_ : kStylePatterns[static_cast<size_t>(fillStyle_)];
    const int ink = fillStyle_ == EmptyFill ? 0 : fillColour_;
    for (int y = std::max(y1, 0); y <= std::min(y2, PlanarVideo::kHeight - 1); ++y) {
        const uint8_t bits = pattern[static_cast<size_t>(y & 7)];
        video_.beginPaint(ink);
        paintRow(x1, x2, y, bits);
        video_.beginPaint(0);
        paintRow(x1, x2, y, static_cast<uint8_t>(~bits));
    }
    video_.normal();
}

size_t GraphLibrary::imageSize(int width, int height) {
    if (width <= 0 || height <= 0) return 4;
    return 4 + static_cast<size_t>(height) * 4 * static_cast<size_t>((width + 7) / 8);
}

void GraphLibrary::putImage(int x, int y, std::span<const uint8_t> image, int mode) {
    if (!ensureOpen()) return;
    if (image.size() < 4 || mode < CopyPut || mode > NotPut) return fail(GrError);
    const int width = word(image, 0) + 1;
    const int height = word(image, 2) + 1;
    if (image.size() < imageSize(width, height)) return fail(GrError);
    const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
    // Function select (bits 3-4 of register 3): copy, AND, OR, XOR; "not" copies inverted.
    static constexpr std::array<uint8_t, 5> kFunction{0x00, 0x18, 0x10, 0x08, 0x00};
    video_.registers().graphics(VideoRegisters::kDataRotate, kFunction[static_cast<size_t>(mode)]);
    const int firstColumn = std::max(x, 0);
    const int lastColumn = std::min(x + width - 1, PlanarVideo::kWidth - 1);
    for (int row = 0; row < height; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= PlanarVideo::kHeight || firstColumn > lastColumn) continue;
        const size_t rowStart = 4 + static_cast<size_t>(row) * 4 * rowBytes;
        for (int bx = firstColumn >> 3; bx <= lastColumn >> 3; ++bx) {
            uint8_t mask = 0;
            std::array<uint8_t, 4> planes{};
            for (int bit = 0; bit < 8; ++bit) {
                const int px = bx * 8 + bit;
                if (px < firstColumn || px > lastColumn) continue;
                const auto pixelBit = static_cast<uint8_t>(0x80 >> bit);
                mask |= pixelBit;
                const int sx = px - x;
                for (int k = 0; k < 4; ++k) {
                    // Plane rows are stored 3, 2, 1, 0.
                    const uint8_t src =
                        image[rowStart + static_cast<size_t>(3 - k) * rowBytes + static_cast<size_t>(sx / 8)];
                    bool on = (src & (0x80 >> (sx % 8))) != 0;
                    if (mode == NotPut) on = !on;
                    if (on) planes[static_cast<size_t>(k)] |= pixelBit;
                }
            }
            video_.writePlanes(PlanarVideo::offsetOf(bx, sy), mask, planes);
        }
    }
    video_.normal();
}

void GraphLibrary::getPalette(PaletteRecord& palette) {
    const auto registers = bios_video::paletteRegisters(machine_);
    palette.size = 16;
    for (size_t i = 0; i < 16; ++i) palette.colours[i] = static_cast<int8_t>(registers[i] & 0x3F);
}

// Entries of -1 keep what the register holds, so a partial record can be given.
void GraphLibrary::setAllPalette(const PaletteRecord& palette) {
    auto registers = bios_video::paletteRegisters(machine_);
    const size_t count = std::min<size_t>(palette.size, 16);
    for (size_t i = 0; i < count; ++i) {
        if (palette.colours[i] >= 0) registers[i] = static_cast<uint8_t>(palette.colours[i] & 0x3F);
    }
    bios_video::setPaletteRegisters(machine_, registers);
}

}  // namespace platform
