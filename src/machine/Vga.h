#pragma once
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "machine/Clock.h"
#include "machine/IoBus.h"
#include "machine/TimedDevice.h"
#include "machine/VgaDataPath.h"
#include "machine/ZeroedArray.h"

namespace machine {

// One DAC entry: 6-bit intensities, 0..63.
struct DacColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const DacColour&) const = default;
};

// The VGA card as a 640x480 16-colour program sees it: four 64 KB bit planes behind segment
// A000h, the sequencer, the graphics controller with its four latches, the attribute controller,
// the DAC and the input status register with the vertical retrace. The card claims its own ports
// on the bus; video memory is reached through readMemory/writeMemory, which do exactly what the
// graphics controller does to a CPU access at A000:offset.
class Vga : public TimedDevice {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kBytesPerRow = kWidth / 8;
    static constexpr std::size_t kPlaneBytes = 0x10000;
    static constexpr int kPlanes = 4;

    // Ports.
    static constexpr std::uint16_t kAttributePort = 0x3C0;  // index/data write, index read
    static constexpr std::uint16_t kAttributeDataRead = 0x3C1;
    static constexpr std::uint16_t kMiscOutputWrite = 0x3C2;  // reads as input status 0
    static constexpr std::uint16_t kSequencerIndex = 0x3C4;
    static constexpr std::uint16_t kSequencerData = 0x3C5;
    static constexpr std::uint16_t kDacPixelMask = 0x3C6;
    static constexpr std::uint16_t kDacReadIndex = 0x3C7;  // reads as the DAC state
    static constexpr std::uint16_t kDacWriteIndex = 0x3C8;
    static constexpr std::uint16_t kDacData = 0x3C9;
    static constexpr std::uint16_t kFeatureControlRead = 0x3CA;
    static constexpr std::uint16_t kMiscOutputRead = 0x3CC;
    static constexpr std::uint16_t kGraphicsIndex = 0x3CE;
    static constexpr std::uint16_t kGraphicsData = 0x3CF;
    static constexpr std::uint16_t kCrtcIndex = 0x3D4;
    static constexpr std::uint16_t kCrtcData = 0x3D5;
    static constexpr std::uint16_t kInputStatus1 = 0x3DA;

    // Input status 1 bits.
    static constexpr std::uint8_t kStatusBlanking = 0x01;
    static constexpr std::uint8_t kStatusVerticalRetrace = 0x08;

    // Register indices the card itself acts on.
    static constexpr std::uint8_t kSeqMapMask = 2;
    static constexpr std::uint8_t kGcSetReset = 0;
    static constexpr std::uint8_t kGcEnableSetReset = 1;
    static constexpr std::uint8_t kGcColourCompare = 2;
    static constexpr std::uint8_t kGcDataRotate = 3;
    static constexpr std::uint8_t kGcReadMapSelect = 4;
    static constexpr std::uint8_t kGcMode = 5;
    static constexpr std::uint8_t kGcMisc = 6;
    static constexpr std::uint8_t kGcColourDontCare = 7;
    static constexpr std::uint8_t kGcBitMask = 8;
    static constexpr std::uint8_t kAcModeControl = 0x10;
    static constexpr std::uint8_t kAcOverscan = 0x11;
    static constexpr std::uint8_t kAcColourPlaneEnable = 0x12;
    static constexpr std::uint8_t kAcPixelPanning = 0x13;
    static constexpr std::uint8_t kAcColourSelect = 0x14;
    static constexpr std::uint8_t kAcRegisterCount = 0x15;
    // Bit 5 of the attribute index: the display reads the palette (set) or the CPU owns it.
    static constexpr std::uint8_t kAcPaletteAddressSource = 0x20;

    Vga(IoBus& bus, const Clock& clock);
    ~Vga() override;
    Vga(const Vga&) = delete;
    Vga& operator=(const Vga&) = delete;

    // A CPU read at A000:offset: loads the four latches and answers by the read mode.
    std::uint8_t readMemory(std::uint16_t offset) { return dataPath_.read(planes_[offset]); }
    // A CPU write at A000:offset, through the write mode, function, bit mask and map mask.
    void writeMemory(std::uint16_t offset, std::uint8_t value) {
        std::uint32_t& cell = planes_[offset];
        const std::uint32_t updated = dataPath_.write(cell, value);
        if (updated != cell) {
            cell = updated;
            markRowOf(offset);
        }
    }

    // count CPU writes of value, at A000:offset and on, as writeMemory() makes them one by one.
    void writeRun(std::uint16_t offset, std::size_t count, std::uint8_t value) {
        for (std::size_t done = 0; done < count;) {
            const std::size_t piece = rowPiece(offset, count - done);
            if (dataPath_.writeEach(planes_.span().subspan(offset, piece), value)) markRowOf(offset);
            offset = static_cast<std::uint16_t>(offset + piece);
            done += piece;
        }
    }

    // While paintsOneColour(): for each byte from offset on, what a 16-bit OUT of bitMasks[i]
    // to the bit mask, a read unless that mask is FFh and a write do to the registers, the
    // latches and the planes. The time of the OUTs is the caller's.
    bool paintsOneColour() const { return dataPath_.paintsOneColour(); }
    void paintRun(std::uint16_t offset, std::span<const std::uint8_t> bitMasks) {
        if (bitMasks.empty()) return;
        // Piece by piece within one row and within the window, so that a piece that changed
        // anything marks its one row.
        for (std::size_t done = 0; done < bitMasks.size();) {
            const std::size_t piece = rowPiece(offset, bitMasks.size() - done);
            if (dataPath_.paint(planes_.span().subspan(offset, piece), bitMasks.subspan(done, piece)))
                markRowOf(offset);
            offset = static_cast<std::uint16_t>(offset + piece);
            done += piece;
        }
        writeGraphicsWord(static_cast<std::uint16_t>(kGcBitMask | bitMasks.back() << 8));
    }

    // One flag per row of the visible picture.
    using Rows = std::bitset<kHeight>;

    // The visible picture, kWidth x kHeight pixels of 0x00RRGGBB, row by row; the second form
    // renders only the given rows and leaves the others of rgb as they were.
    void render(std::uint32_t* rgb) const;
    void render(std::uint32_t* rgb, const Rows& rows) const;
    // The rows whose pixels anything may have changed (memory, palette, DAC, mode) since the last
    // call, then none until the next change.
    Rows takeChangedRows();
    // What render() makes of a row: the row's video memory, packed per byte address (plane k in
    // bits 8k..8k+7), shown in these sixteen colours (0x00RRGGBB; all black while the planes are
    // not shown).
    std::span<const std::uint32_t> packedRow(int y) const {
        return planes_.span().subspan(static_cast<std::size_t>(y) * kBytesPerRow, kBytesPerRow);
    }
    std::array<std::uint32_t, 16> shownColours() const;

    void advanceTo(Nanos now) override;
    Nanos nextEventAt() const override;
    // Input status 1 was read since the machine last took the flag: the program is watching the
    // retrace, so a live machine wakes for its edges. A program waiting for keys or sound does
    // not look at it and costs no CPU.
    bool retraceWatched() const { return retraceWatched_; }
    bool takeRetraceWatched() { return std::exchange(retraceWatched_, false); }

    // What the registers and memory hold, for the video BIOS and for tests.
    std::uint8_t planeByte(int plane, std::uint16_t offset) const;
    std::uint8_t latch(int plane) const;
    DacColour dacEntry(std::uint8_t index) const { return dac_[index]; }
    std::uint8_t dacPixelMask() const { return dacMask_; }
    std::uint8_t attributeRegister(std::uint8_t index) const;
    std::uint8_t graphicsRegister(std::uint8_t index) const;
    std::uint8_t sequencerRegister(std::uint8_t index) const;
    std::uint8_t crtcRegister(std::uint8_t index) const;
    // True while the next write to 3C0h is taken as data, not as an index.
    bool attributeExpectsData() const { return attributeFlipFlop_; }

    // The video BIOS programs the card directly: the same registers, without the port protocol
    // (so it never disturbs a flip-flop or a DAC index the program is in the middle of).
    void setPlaneByte(int plane, std::uint16_t offset, std::uint8_t value);
    void clearPlanes();
    void setDacEntry(std::uint8_t index, DacColour colour);
    void setDacPixelMask(std::uint8_t mask);
    void setAttributeRegister(std::uint8_t index, std::uint8_t value);
    void setDisplayEnabled(bool enabled);
    // What the data path makes of a register depends on its value alone, so a write of the value
    // it holds (drawing code sets the bit mask before every byte, most often to the one it had)
    // leaves everything as it is. Inline, as every drawing step of the program comes here.
    void setGraphicsRegister(std::uint8_t index, std::uint8_t value) {
        index &= 0x0F;
        if (graphics_[index] == value) return;
        graphics_[index] = value;
        dataPath_.setGraphics(index, value);
    }
    void setSequencerRegister(std::uint8_t index, std::uint8_t value) {
        index &= 0x07;
        if (sequencer_[index] == value) return;
        sequencer_[index] = value;
        if (index == kSeqMapMask) dataPath_.setMapMask(value);
    }
    void setCrtcRegister(std::uint8_t index, std::uint8_t value);
    void setMiscOutput(std::uint8_t value) { miscOutput_ = value; }

    // A 16-bit OUT to the sequencer's or the graphics controller's index port: the index in the
    // low byte, the value in the high byte, as the claim of the pair takes it whole.
    void writeSequencerWord(std::uint16_t value) {
        sequencerIndex_ = value & 0x07;
        setSequencerRegister(sequencerIndex_, static_cast<std::uint8_t>(value >> 8));
    }
    void writeGraphicsWord(std::uint16_t value) {
        graphicsIndex_ = value & 0x0F;
        setGraphicsRegister(graphicsIndex_, static_cast<std::uint8_t>(value >> 8));
    }
    // The claims of those two pairs, for a caller that writes them inline (IoBus::wordGoesWholeTo).
    const PortClaim& sequencerPorts() const { return sequencerPorts_; }
    const PortClaim& graphicsPorts() const { return graphicsPorts_; }

private:
    // A claim of an index port and its data port: a byte to the index port picks a register (the
    // index masked), a byte to the data port sets it with SetRegister, a 16-bit OUT to the index
    // port does both through WriteWord.
    template <std::uint8_t IndexMask, void (Vga::*SetRegister)(std::uint8_t, std::uint8_t),
              void (Vga::*WriteWord)(std::uint16_t)>
    PortClaim claimIndexPair(IoBus& bus, std::uint16_t indexPort, std::uint16_t dataPort,
                             const IoBus::ReadHandler& read, std::uint8_t& index);
    std::uint8_t readPort(std::uint16_t port);
    void writePort(std::uint16_t port, std::uint8_t value);
    void writeAttributePort(std::uint8_t value);
    void writeDacData(std::uint8_t value);
    std::uint8_t readDacData();
    std::uint8_t inputStatus1();

    bool planesShown() const;
    void fillColourTable(std::array<std::uint32_t, 16>& table) const;
    // Told of every cell that changes. Memory past the last visible row changes nothing on the
    // screen, but the planes are no longer blank.
    void markRowOf(std::uint16_t offset) {
        planesBlank_ = false;
        if (offset < kBytesPerRow * kHeight) changedRows_.set(offset / kBytesPerRow);
    }
    void markAllRows() { changedRows_.set(); }
    // How many of `left` cells from offset on lie within its row and within the window, so that
    // a piece that changed anything marks its one row.
    static std::size_t rowPiece(std::uint16_t offset, std::size_t left) {
        const std::size_t rowLeft = static_cast<std::size_t>(kBytesPerRow - offset % kBytesPerRow);
        return std::min({left, rowLeft, kPlaneBytes - offset});
    }

    const Clock& clock_;
    // Planes packed per byte address: plane k in bits 8k..8k+7 (see VgaDataPath).
    ZeroedArray<std::uint32_t> planes_{kPlaneBytes};
    // Whether every cell is still 0, as it is at power-on and after a clear: clearing them again
    // would touch every page of the planes, where a run's drawing touches little more than half.
    bool planesBlank_ = true;
    VgaDataPath dataPath_;

    std::array<std::uint8_t, 8> sequencer_{};
    std::uint8_t sequencerIndex_ = 0;
    std::array<std::uint8_t, 16> graphics_{};
    std::uint8_t graphicsIndex_ = 0;
    std::array<std::uint8_t, 32> crtc_{};
    std::uint8_t crtcIndex_ = 0;
    std::uint8_t miscOutput_ = 0;

    std::array<std::uint8_t, kAcRegisterCount> attribute_{};
    std::uint8_t attributeIndex_ = 0;  // with the palette address source bit
    bool attributeFlipFlop_ = false;

    std::array<DacColour, 256> dac_{};
    std::uint8_t dacMask_ = 0xFF;
    std::uint8_t dacReadIndex_ = 0;
    std::uint8_t dacWriteIndex_ = 0;
    std::uint8_t dacReadComponent_ = 0;
    std::uint8_t dacWriteComponent_ = 0;
    std::array<std::uint8_t, 3> dacPendingWrite_{};
    bool dacLastIndexWasRead_ = false;

    Nanos now_ = 0;
    bool retraceWatched_ = false;
    Rows changedRows_ = Rows().set();
    std::vector<PortClaim> ports_;
    PortClaim sequencerPorts_;
    PortClaim graphicsPorts_;
};

}  // namespace machine
