#include "platform/PlanarVideo.h"

namespace platform {

void PlanarVideo::beginPaint(int colour) {
    if (paintColour_ < 0) {
        registers_.mapMask(0x0F);
        registers_.graphics(VideoRegisters::kEnableSetReset, 0x0F);
    }
    paintColour_ = colour & 15;
    registers_.graphics(VideoRegisters::kSetReset, static_cast<uint8_t>(paintColour_));
}

// With set/reset on every plane the CPU byte does not matter; the read loads the latches, so
// the pixels outside the mask keep their colour.
void PlanarVideo::paint(uint16_t offset, uint8_t mask) {
    registers_.graphics(VideoRegisters::kBitMask, mask);
    if (mask != 0xFF) (void)registers_.read(offset);
    registers_.write(offset, 0xFF);
}

std::array<uint8_t, 4> PlanarVideo::readPlanes(uint16_t offset) {
    std::array<uint8_t, 4> planes{};
    for (uint8_t k = 0; k < 4; ++k) {
        registers_.graphics(VideoRegisters::kReadMapSelect, k);
        planes[k] = registers_.read(offset);
    }
    registers_.graphics(VideoRegisters::kReadMapSelect, 0);
    return planes;
}

void PlanarVideo::writePlanes(uint16_t offset, uint8_t mask, const std::array<uint8_t, 4>& planes) {
    if (paintColour_ >= 0) {
        registers_.graphics(VideoRegisters::kEnableSetReset, 0);
        paintColour_ = -1;
    }
    registers_.graphics(VideoRegisters::kBitMask, mask);
    (void)registers_.read(offset);  // the latches: kept pixels, and the operand of AND/OR/XOR functions
    for (uint8_t k = 0; k < 4; ++k) {
        registers_.mapMask(static_cast<uint8_t>(1 << k));
        registers_.write(offset, planes[k]);
    }
    registers_.mapMask(0x0F);
}

void PlanarVideo::normal() {
    registers_.normal();
    registers_.graphics(VideoRegisters::kSetReset, 0);
    registers_.graphics(VideoRegisters::kEnableSetReset, 0);
    paintColour_ = -1;
}

PlanarVideo::ControllerState PlanarVideo::save() {
    machine::Pc& machine = registers_.machine();
    ControllerState state;
    state.sequencerIndex = machine.inb(VideoRegisters::kSequencerPort);
    state.graphicsIndex = machine.inb(VideoRegisters::kGraphicsPort);
    machine.outb(VideoRegisters::kSequencerPort, VideoRegisters::kMapMaskIndex);
    state.mapMask = machine.inb(VideoRegisters::kSequencerPort + 1);
    for (uint8_t i = 0; i < state.graphics.size(); ++i) {
        machine.outb(VideoRegisters::kGraphicsPort, i);
        state.graphics[i] = machine.inb(VideoRegisters::kGraphicsPort + 1);
    }
    // Write mode 1 stores the latches as they are.
    registers_.mapMask(0x0F);
    registers_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode1);
    registers_.write(kLatchStore, 0);
    normal();
    return state;
}

void PlanarVideo::restore(const ControllerState& state) {
    machine::Pc& machine = registers_.machine();
    registers_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode0);
    (void)registers_.read(kLatchStore);  // the latches come back
    for (uint8_t i = 0; i < state.graphics.size(); ++i) registers_.graphics(i, state.graphics[i]);
    registers_.mapMask(state.mapMask);
    machine.outb(VideoRegisters::kSequencerPort, state.sequencerIndex);
    machine.outb(VideoRegisters::kGraphicsPort, state.graphicsIndex);
    paintColour_ = -1;
}

}  // namespace platform
