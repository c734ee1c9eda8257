#include "platform/PlanarVideo.h"

#include "machine/Pc.h"

namespace platform {

namespace {
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint8_t kMapMask = 2;
constexpr uint8_t kSetReset = 0;
constexpr uint8_t kEnableSetReset = 1;
constexpr uint8_t kDataRotate = 3;
constexpr uint8_t kReadMapSelect = 4;
constexpr uint8_t kMode = 5;
constexpr uint8_t kColourDontCare = 7;
constexpr uint8_t kBitMask = 8;
}  // namespace

// One 16-bit OUT sets index and data together, as the program's primitives do.
void PlanarVideo::graphics(uint8_t index, uint8_t value) {
    machine_.outw(kGraphicsIndex, static_cast<uint16_t>(value << 8 | index));
}

void PlanarVideo::mapMask(uint8_t planes) {
    machine_.outw(kSequencerIndex, static_cast<uint16_t>(planes << 8 | kMapMask));
}

uint8_t PlanarVideo::read(uint16_t offset) { return machine_.readVideo(offset); }

void PlanarVideo::write(uint16_t offset, uint8_t value) { machine_.writeVideo(offset, value); }

void PlanarVideo::beginPaint(int colour) {
    if (paintColour_ < 0) {
        mapMask(0x0F);
        graphics(kEnableSetReset, 0x0F);
    }
    paintColour_ = colour & 15;
    graphics(kSetReset, static_cast<uint8_t>(paintColour_));
}

// With set/reset on every plane the CPU byte does not matter; the read loads the latches, so
// the pixels outside the mask keep their colour.
void PlanarVideo::paint(uint16_t offset, uint8_t mask) {
    graphics(kBitMask, mask);
    if (mask != 0xFF) (void)read(offset);
    write(offset, 0xFF);
}

std::array<uint8_t, 4> PlanarVideo::readPlanes(uint16_t offset) {
    std::array<uint8_t, 4> planes{};
    for (uint8_t k = 0; k < 4; ++k) {
        graphics(kReadMapSelect, k);
        planes[k] = read(offset);
    }
    graphics(kReadMapSelect, 0);
    return planes;
}

void PlanarVideo::writePlanes(uint16_t offset, uint8_t mask, const std::array<uint8_t, 4>& planes) {
    if (paintColour_ >= 0) {
        graphics(kEnableSetReset, 0);
        paintColour_ = -1;
    }
    graphics(kBitMask, mask);
    (void)read(offset);  // the latches: kept pixels, and the operand of AND/OR/XOR functions
    for (uint8_t k = 0; k < 4; ++k) {
        mapMask(static_cast<uint8_t>(1 << k));
        write(offset, planes[k]);
    }
    mapMask(0x0F);
}

void PlanarVideo::normal() {
    mapMask(0x0F);
    graphics(kSetReset, 0);
    graphics(kEnableSetReset, 0);
    graphics(kDataRotate, 0);
    graphics(kReadMapSelect, 0);
    graphics(kMode, 0);
    graphics(kColourDontCare, 0x0F);
    graphics(kBitMask, 0xFF);
    paintColour_ = -1;
}

PlanarVideo::ControllerState PlanarVideo::save() {
    ControllerState state;
    state.sequencerIndex = machine_.inb(kSequencerIndex);
    state.graphicsIndex = machine_.inb(kGraphicsIndex);
    machine_.outb(kSequencerIndex, kMapMask);
    state.mapMask = machine_.inb(kSequencerIndex + 1);
    for (uint8_t i = 0; i < state.graphics.size(); ++i) {
        machine_.outb(kGraphicsIndex, i);
        state.graphics[i] = machine_.inb(kGraphicsIndex + 1);
    }
    // Write mode 1 stores the latches as they are.
    mapMask(0x0F);
    graphics(kMode, 1);
    write(kLatchStore, 0);
    normal();
    return state;
}

void PlanarVideo::restore(const ControllerState& state) {
    graphics(kMode, 0);
    (void)read(kLatchStore);  // the latches come back
    for (uint8_t i = 0; i < state.graphics.size(); ++i) graphics(i, state.graphics[i]);
    mapMask(state.mapMask);
    machine_.outb(kSequencerIndex, state.sequencerIndex);
    machine_.outb(kGraphicsIndex, state.graphicsIndex);
    paintColour_ = -1;
}

}  // namespace platform
