#include "TestPatternProgram.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "machine/KeyCodes.h"
#include "machine/Machine.h"

namespace host {

namespace {

constexpr std::uint16_t kSequencer = 0x3C4;
constexpr std::uint16_t kGraphics = 0x3CE;
constexpr int kBytesPerRow = 80;
constexpr std::uint8_t kBackground = 1;
constexpr std::uint8_t kHeartbeatColour = 14;
constexpr int kHeartbeatY = 400;
constexpr int kHeartbeatSteps = 36;
constexpr int kMarkerSize = 8;

// Register-level drawing in write mode 0 with set/reset on all planes: the colour comes from
// the set/reset register, the bit mask picks the pixels, the function combines them with the
// latches.
class Painter {
public:
    explicit Painter(machine::Machine& m) : m_(m) {
        m_.outw(kSequencer, 0x0F02);  // map mask: all planes
        m_.outw(kGraphics, 0x0005);   // write mode 0, read mode 0
        m_.outw(kGraphics, 0x0F01);   // enable set/reset on all planes
    }
    ~Painter() {
        m_.outw(kGraphics, 0x0001);
        m_.outw(kGraphics, 0x0003);
        m_.outw(kGraphics, 0xFF08);
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void colour(std::uint8_t c) { m_.outw(kGraphics, static_cast<std::uint16_t>(c << 8)); }
    void xorMode(bool on) { m_.outw(kGraphics, on ? 0x1803 : 0x0003); }

    // Pixels x..x+width-1 of row y (within one row of the screen).
    void span(int x, int y, int width) {
        int left = x;
        const int right = x + width;  // exclusive
        while (left < right) {
            const int byte = left >> 3;
            const int first = left & 7;
            const int last = std::min(right - (byte << 3), 8);  // exclusive, within the byte
            const auto mask = static_cast<std::uint8_t>((0xFF >> first) & (0xFF << (8 - last)));
            m_.outw(kGraphics, static_cast<std::uint16_t>(mask << 8 | 0x08));
            const auto offset = static_cast<std::uint16_t>(y * kBytesPerRow + byte);
            m_.readVideo(offset);  // loads the latches, so unmasked pixels keep their colour
            m_.writeVideo(offset, 0xFF);
            left = (byte + 1) << 3;
        }
    }
    void box(int x, int y, int width, int height) {
        for (int row = y; row < y + height; ++row) span(x, row, width);
    }

private:
    machine::Machine& m_;
};

bool enterGraphicsMode(machine::Machine& m) {
    machine::VideoBiosRegisters regs;
    regs.ax = machine::VideoBios::kGraphicsMode;
    m.int10(regs);
    regs.ax = 0x0F00;
    m.int10(regs);
    return (regs.ax & 0x7F) == machine::VideoBios::kGraphicsMode;
}

void leaveGraphicsMode(machine::Machine& m) {
    machine::VideoBiosRegisters regs;
    regs.ax = machine::VideoBios::kTextMode;
    m.int10(regs);
}

void drawPattern(Painter& p) {
    // Sixteen colour bars over the upper half, in palette order.
    for (int c = 0; c < 16; ++c) {
        p.colour(static_cast<std::uint8_t>(c));
        p.box(c * 40, 0, 40, 240);
    }
    p.colour(kBackground);
    p.box(0, 240, 640, 240);
    // A white frame round the screen and a grey ramp of single-pixel lines.
    p.colour(15);
    p.box(0, 0, 640, 1);
    p.box(0, 479, 640, 1);
    p.box(0, 0, 1, 480);
    p.box(639, 0, 1, 480);
    for (int i = 0; i < 64; ++i) {
        p.colour(static_cast<std::uint8_t>(i % 2 ? 7 : 8));
        p.box(32 + i * 9, 260 + (i % 8), 3, 100);
    }
}

}  // namespace

void runTestPattern(machine::Machine& m) {
    m.dos().printLine("KORAVEL 1.03");
    m.dos().printLine("The machine's test pattern. Esc ends.");
    if (!enterGraphicsMode(m)) {
        m.dos().printLine("Graphics init error: " + m.videoError());
        m.dos().terminate(1);
    }
    const bool mouse = m.mouse().reset();
    int heartbeat = -1;
    int markerX = -1;
    int markerY = -1;
    {
        Painter p(m);
        drawPattern(p);
        // The marker is drawn with XOR, so drawing it twice at the same place takes it away.
        const auto toggleMarker = [&] {
            if (markerX < 0) return;
            p.xorMode(true);
            p.colour(15);
            p.box(markerX, markerY, kMarkerSize, kMarkerSize);
            p.xorMode(false);
        };
        for (;;) {
            const auto key = m.bios().readKey();  // a poll point: the machine waits here
            if (key && *key == machine::keys::kEsc) break;

            const int step = static_cast<int>(m.bios().ticks() * 10 / 182 % kHeartbeatSteps);
            if (step != heartbeat) {
                toggleMarker();
                if (heartbeat >= 0) {
                    p.colour(kBackground);
                    p.box(32 + heartbeat * 16, kHeartbeatY, 16, 16);
                }
                p.colour(kHeartbeatColour);
                p.box(32 + step * 16, kHeartbeatY, 16, 16);
                heartbeat = step;
                toggleMarker();
            }
            if (mouse) {
                const int x = std::min<int>(m.mouse().x(), 640 - kMarkerSize);
                const int y = std::min<int>(m.mouse().y(), 480 - kMarkerSize);
                if (x != markerX || y != markerY) {
                    toggleMarker();
                    markerX = x;
                    markerY = y;
                    toggleMarker();
                }
            }
        }
    }
    leaveGraphicsMode(m);
}

}  // namespace host
