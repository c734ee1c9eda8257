#include "machine/Pc.h"

#include "machine/DisplaySink.h"
#include "machine/MachineConfig.h"

namespace machine {

namespace {

std::uint32_t startTicks(const MachineConfig& config, const Clock& clock) {
    return clock.isVirtual() ? config.initialTicks : Bios::ticksSinceHostMidnight();
}

}  // namespace

Pc::Pc(const MachineConfig& config, std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)),
      bus_(*clock_),
      bios_(memory_, vectors_, bus_, startTicks(config, *clock_), [this] { poll(); }),
      dos_(config.dos),
      mouse_(config.mouseInstalled),
      vga_(bus_, *clock_),
      videoBios_(vga_) {}

Pc::~Pc() = default;

std::uint8_t Pc::tappedReadVideo(std::uint16_t offset) {
    const std::uint8_t value = vga_.readMemory(offset);
    tap_->videoRead(offset, value);
    return value;
}

void Pc::tappedWriteVideo(std::uint16_t offset, std::uint8_t value) {
    vga_.writeMemory(offset, value);
    tap_->videoWritten(offset, value);
}

void Pc::writeVideoByteByByte(std::uint16_t offset, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i, ++offset) writeVideo(offset, value);
}

void Pc::paintRunByteByByte(std::uint16_t offset, std::span<const std::uint8_t> bitMasks) {
    for (const std::uint8_t bitMask : bitMasks) {
        outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcBitMask | bitMask << 8));
        if (bitMask != 0xFF) (void)readVideo(offset);
        writeVideo(offset, 0xFF);
        ++offset;
    }
}

void Pc::int10(VideoBiosRegisters& regs, std::span<std::uint8_t> esDx) {
    const auto mode = static_cast<std::uint8_t>(regs.al() & ~VideoBios::kKeepMemory);
    const bool offered = mode == VideoBios::kTextMode || mode == VideoBios::kGraphicsMode;
    if (regs.ah() == 0x00 && offered && display_) {
        std::string reason;
        if (!display_->enterMode(mode, reason)) {
            videoError_ = reason.empty() ? "the display cannot show video mode " + std::to_string(mode) : reason;
            return;
        }
        videoError_.clear();
    }
    videoBios_.int10(regs, esDx);
}

}  // namespace machine
