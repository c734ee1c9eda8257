#pragma once

#include <cstdint>
#include <vector>

#include "machine/Pc.h"

namespace screen {

// One step of a drawing sequence, as a trace records it: a register written (the index in
// `address`) or a video memory byte read or written.
struct VideoAccess {
    enum class Kind : uint8_t { Graphics, MapMask, Read, Write };
    Kind kind = Kind::Read;
    uint16_t address = 0;
    uint8_t value = 0;
    friend bool operator==(const VideoAccess&, const VideoAccess&) = default;
};

// The VGA registers the program's own drawing code programs, and its video memory at A000h.
// Each register is written as one 16-bit output: the index in the low byte, the value in the
// high byte.
class VideoRegisters {
public:
    static constexpr int kBytesPerRow = 80;

    // Graphics controller indices.
    static constexpr uint8_t kSetReset = 0;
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
        if (trace_) [[unlikely]]
            record({VideoAccess::Kind::Graphics, index, value});
        machine_.outw(kGraphicsPort, static_cast<uint16_t>(index | value << 8));
    }
    void mapMask(uint8_t planes) {
        if (trace_) [[unlikely]]
            record({VideoAccess::Kind::MapMask, kMapMaskIndex, planes});
        machine_.outw(kSequencerPort, static_cast<uint16_t>(kMapMaskIndex | planes << 8));
    }
    uint8_t read(uint16_t offset) {
        const uint8_t value = machine_.readVideo(offset);
        if (trace_) [[unlikely]]
            record({VideoAccess::Kind::Read, offset, value});
        return value;
    }
    void write(uint16_t offset, uint8_t value) {
        if (trace_) [[unlikely]]
            record({VideoAccess::Kind::Write, offset, value});
        machine_.writeVideo(offset, value);
    }

    // Records every later access into trace (nullptr stops), to check a drawing sequence.
    void setTrace(std::vector<VideoAccess>* trace) { trace_ = trace; }

    // The state every primitive finds and leaves: all planes enabled, every bit written, write
    // mode 0, replace, all planes compared. Read map 0 as well, so a later plain read sees plane 0.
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
    // Out of the way of the drawing loops, which run with no trace.
    [[gnu::noinline]] void record(const VideoAccess& access) { trace_->push_back(access); }

    static constexpr uint16_t kGraphicsPort = 0x3CE;
    static constexpr uint16_t kSequencerPort = 0x3C4;
    static constexpr uint8_t kMapMaskIndex = 2;

    machine::Pc& machine_;
    std::vector<VideoAccess>* trace_ = nullptr;
};

}  // namespace screen
