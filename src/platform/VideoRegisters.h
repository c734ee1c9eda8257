#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/Pc.h"

namespace platform {

// The VGA registers the program's drawing code programs (the sequencer's map mask and the
// graphics controller) and its video memory at A000h, for the graphics library and the cursor
// here and for the program's own primitives and glyphs above. Each register is written as one
// 16-bit output: the index in the low byte, the value in the high byte. Everything is inline, as
// the drawing loops run through it byte by byte.
class VideoRegisters {
public:
    static constexpr int kBytesPerRow = 80;

    static constexpr uint16_t kSequencerPort = 0x3C4;
    static constexpr uint16_t kGraphicsPort = 0x3CE;
    static constexpr uint8_t kMapMaskIndex = 2;

    // Graphics controller indices.
    static constexpr uint8_t kSetReset = 0;
    static constexpr uint8_t kEnableSetReset = 1;
    static constexpr uint8_t kDataRotate = 3;
    static constexpr uint8_t kReadMapSelect = 4;
    static constexpr uint8_t kMode = 5;
    static constexpr uint8_t kColourDontCare = 7;
    static constexpr uint8_t kBitMask = 8;

    // Mode register values.
    static constexpr uint8_t kWriteMode0 = 0x00;
    static constexpr uint8_t kWriteMode1 = 0x01;
    static constexpr uint8_t kWriteMode3 = 0x03;
    static constexpr uint8_t kWriteMode2ReadMode1 = 0x0A;

    explicit VideoRegisters(machine::Pc& machine) : machine_(machine) {}

    void graphics(uint8_t index, uint8_t value) {
        machine_.outw(kGraphicsPort, static_cast<uint16_t>(index | value << 8));
    }
    void mapMask(uint8_t planes) { machine_.outw(kSequencerPort, static_cast<uint16_t>(kMapMaskIndex | planes << 8)); }
    uint8_t read(uint16_t offset) { return machine_.readVideo(offset); }
    void write(uint16_t offset, uint8_t value) { machine_.writeVideo(offset, value); }
    // count writes of value from offset on, one after another.
    void writeRun(uint16_t offset, std::size_t count, uint8_t value) { machine_.writeVideoRun(offset, count, value); }

    // The state every primitive finds and leaves: all planes enabled, every bit written, write
    // mode 0, replace, all planes compared. Read map 0 as well, so a later plain read sees plane 0.
    // Set/reset stays as it is: the primitives turn it on only with write mode 3, which ignores
    // the enable.
    void normal() {
        mapMask(0x0F);
        graphics(kBitMask, 0xFF);
        graphics(kMode, kWriteMode0);
        graphics(kDataRotate, 0x00);
        graphics(kReadMapSelect, 0);
        graphics(kColourDontCare, 0x0F);
    }

    // Byte address of the byte holding pixel (x, y). Shifts and masks rather than division keep
    // coordinates off the screen harmless: the address wraps inside the 64 KB window.
    static uint16_t offsetOf(int x, int y) { return static_cast<uint16_t>(y * kBytesPerRow + (x >> 3)); }
    static int bitOf(int x) { return x & 7; }

    machine::Pc& machine() { return machine_; }

private:
    machine::Pc& machine_;
};

}  // namespace platform
