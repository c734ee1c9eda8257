#include "machine/Vga.h"

#include <algorithm>

#include "machine/VgaTiming.h"

namespace machine {

namespace {

// One plane byte spread into eight 4-bit pixel fields, the leftmost pixel (bit 7) in the lowest
// field: the four planes' spreads, shifted by their plane number and ORed, give eight colours.
constexpr std::array<std::uint32_t, 256> makePixelSpread() {
    std::array<std::uint32_t, 256> spread{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint32_t fields = 0;
        for (unsigned pixel = 0; pixel < 8; ++pixel)
            if (byte & (0x80u >> pixel)) fields |= 1u << (4 * pixel);
        spread[byte] = fields;
    }
    return spread;
}
constexpr std::array<std::uint32_t, 256> kPixelSpread = makePixelSpread();

constexpr std::uint32_t toRgb(DacColour c) {
    auto eightBit = [](std::uint8_t v) -> std::uint32_t { return static_cast<std::uint32_t>(v << 2 | v >> 4); };
    return eightBit(c.red) << 16 | eightBit(c.green) << 8 | eightBit(c.blue);
}

}  // namespace

template <std::uint8_t IndexMask, void (Vga::*SetRegister)(std::uint8_t, std::uint8_t),
          void (Vga::*WriteWord)(std::uint16_t)>
PortClaim Vga::claimIndexPair(IoBus& bus, std::uint16_t indexPort, std::uint16_t dataPort,
                              const IoBus::ReadHandler& read, std::uint8_t& index) {
    return bus.claim(
        indexPort, dataPort, read,
        [this, indexPort, &index](std::uint16_t port, std::uint8_t value) {
            if (port == indexPort)
                index = value & IndexMask;
            else
                (this->*SetRegister)(index, value);
        },
        [this](std::uint16_t, std::uint16_t value) { (this->*WriteWord)(value); });
}

Vga::Vga(IoBus& bus, const Clock& clock) : clock_(clock), attributeIndex_(kAcPaletteAddressSource) {
    auto read = [this](std::uint16_t port) { return readPort(port); };
    auto write = [this](std::uint16_t port, std::uint8_t value) { writePort(port, value); };
    ports_.push_back(bus.claim(kAttributePort, kGraphicsData, read, write));
    // The sequencer and the graphics controller take an index and a value in turn at every step
    // of a drawing, so each pair has a handler of its own, and one for both bytes of a 16-bit OUT
    // (its claim holds only the pair, so that OUT always starts at the index port).
    sequencerPorts_ = claimIndexPair<0x07, &Vga::setSequencerRegister, &Vga::writeSequencerWord>(
        bus, kSequencerIndex, kSequencerData, read, sequencerIndex_);
    graphicsPorts_ = claimIndexPair<0x0F, &Vga::setGraphicsRegister, &Vga::writeGraphicsWord>(
        bus, kGraphicsIndex, kGraphicsData, read, graphicsIndex_);
    ports_.push_back(bus.claim(kCrtcIndex, kCrtcData, read, write));
    ports_.push_back(bus.claim(kInputStatus1, kInputStatus1, read, write));
}

Vga::~Vga() = default;

// ---- picture ----

void Vga::fillColourTable(std::array<std::uint32_t, 16>& table) const {
    const std::uint8_t modeControl = attribute_[kAcModeControl];
    const std::uint8_t colourSelect = attribute_[kAcColourSelect];
    for (unsigned colour = 0; colour < 16; ++colour) {
        const std::uint8_t palette = attribute_[colour & attribute_[kAcColourPlaneEnable] & 0x0Fu];
        unsigned index = (colourSelect & 0x0Cu) << 4;
        if (modeControl & 0x80)
            index |= (colourSelect & 0x03u) << 4 | (palette & 0x0Fu);
        else
            index |= palette & 0x3Fu;
        table[colour] = toRgb(dac_[index & dacMask_]);
    }
}

void Vga::render(std::uint32_t* rgb) const { render(rgb, Rows().set()); }

bool Vga::planesShown() const {
    // Text mode (mode control bit 0 clear) or a palette left in the CPU's hands shows no planes.
    return (attribute_[kAcModeControl] & 0x01) && (attributeIndex_ & kAcPaletteAddressSource);
}

std::array<std::uint32_t, 16> Vga::shownColours() const {
    std::array<std::uint32_t, 16> colours{};
    if (planesShown()) fillColourTable(colours);
    return colours;
}

void Vga::render(std::uint32_t* rgb, const Rows& rows) const {
    if (!planesShown()) {
        for (int y = 0; y < kHeight; ++y)
            if (rows[y]) std::fill(rgb + y * kWidth, rgb + (y + 1) * kWidth, 0u);
        return;
    }
    std::array<std::uint32_t, 16> colours;
    fillColourTable(colours);
    // Two neighbouring pixels at a time: a byte of two colour fields picks a pair of RGB values.
    std::array<std::array<std::uint32_t, 2>, 256> pairs;
    for (unsigned fields = 0; fields < 256; ++fields) pairs[fields] = {colours[fields & 0x0F], colours[fields >> 4]};
    for (int y = 0; y < kHeight; ++y) {
        if (!rows[y]) continue;
        const std::uint32_t* cell = planes_.data() + y * kBytesPerRow;
        std::uint32_t* out = rgb + y * kWidth;
        for (int byte = 0; byte < kBytesPerRow; ++byte, out += 8) {
            const std::uint32_t planes = cell[byte];
            const std::uint32_t fields = kPixelSpread[planes & 0xFF] | kPixelSpread[(planes >> 8) & 0xFF] << 1 |
                                         kPixelSpread[(planes >> 16) & 0xFF] << 2 | kPixelSpread[planes >> 24] << 3;
            for (int pair = 0; pair < 4; ++pair) {
                const auto& two = pairs[(fields >> (8 * pair)) & 0xFF];
                out[2 * pair] = two[0];
                out[2 * pair + 1] = two[1];
            }
        }
    }
}

Vga::Rows Vga::takeChangedRows() {
    const Rows rows = changedRows_;
    changedRows_.reset();
    return rows;
}

// ---- time ----

void Vga::advanceTo(Nanos now) { now_ = std::max(now_, now); }

Nanos Vga::nextEventAt() const { return VgaTiming::nextRetraceEdgeAfter(std::max(now_, clock_.now())); }

std::uint8_t Vga::inputStatus1() {
    attributeFlipFlop_ = false;
    retraceWatched_ = true;
    const Nanos now = clock_.now();
    std::uint8_t status = 0;
    if (VgaTiming::inVerticalRetrace(now)) status |= kStatusVerticalRetrace;
    if (VgaTiming::inBlanking(now)) status |= kStatusBlanking;
    return status;
}

// ---- ports ----

std::uint8_t Vga::readPort(std::uint16_t port) {
    switch (port) {
    case kAttributePort:
        return attributeIndex_;
    case kAttributeDataRead:
        return attributeRegister(attributeIndex_ & 0x1F);
    case kSequencerIndex:
        return sequencerIndex_;
    case kSequencerData:
        return sequencer_[sequencerIndex_];
    case kDacPixelMask:
        return dacMask_;
    case kDacReadIndex:
        return dacLastIndexWasRead_ ? 0x03 : 0x00;
    case kDacWriteIndex:
        return dacWriteIndex_;
    case kDacData:
        return readDacData();
    case kMiscOutputWrite:  // input status 0: nothing to report
    case kFeatureControlRead:
        return 0x00;
    case kMiscOutputRead:
        return miscOutput_;
    case kGraphicsIndex:
        return graphicsIndex_;
    case kGraphicsData:
        return graphics_[graphicsIndex_];
    case kCrtcIndex:
        return crtcIndex_;
    case kCrtcData:
        return crtc_[crtcIndex_];
    case kInputStatus1:
        return inputStatus1();
    default:
        return 0xFF;
    }
}

void Vga::writePort(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case kAttributePort:
        writeAttributePort(value);
        break;
    case kMiscOutputWrite:
        miscOutput_ = value;
        break;
    case kDacPixelMask:
        setDacPixelMask(value);
        break;
    case kDacReadIndex:
        dacReadIndex_ = value;
        dacReadComponent_ = 0;
        dacLastIndexWasRead_ = true;
        break;
    case kDacWriteIndex:
        dacWriteIndex_ = value;
        dacWriteComponent_ = 0;
        dacLastIndexWasRead_ = false;
        break;
    case kDacData:
        writeDacData(value);
        break;
    case kCrtcIndex:
        crtcIndex_ = value & 0x1F;
        break;
    case kCrtcData:
        crtc_[crtcIndex_] = value;
        break;
    default:
        break;  // feature control and the read-only ports (sequencer and graphics: above)
    }
}

// 3C0h takes an index and a value in turn; reading 3DAh sets it back to expect an index.
void Vga::writeAttributePort(std::uint8_t value) {
    if (!attributeFlipFlop_) {
        setDisplayEnabled(value & kAcPaletteAddressSource);
        attributeIndex_ = value & 0x3F;
    } else {
        setAttributeRegister(attributeIndex_ & 0x1F, value);
    }
    attributeFlipFlop_ = !attributeFlipFlop_;
}

// The DAC collects red, green and blue, then stores the entry and moves on to the next one.
void Vga::writeDacData(std::uint8_t value) {
    dacPendingWrite_[dacWriteComponent_] = value;
    if (++dacWriteComponent_ < 3) return;
    dacWriteComponent_ = 0;
    setDacEntry(dacWriteIndex_, {dacPendingWrite_[0], dacPendingWrite_[1], dacPendingWrite_[2]});
    ++dacWriteIndex_;
}

std::uint8_t Vga::readDacData() {
    const DacColour& entry = dac_[dacReadIndex_];
    const std::uint8_t component = dacReadComponent_ == 0   ? entry.red
                                   : dacReadComponent_ == 1 ? entry.green
                                                            : entry.blue;
    if (++dacReadComponent_ == 3) {
        dacReadComponent_ = 0;
        ++dacReadIndex_;
    }
    return component;
}

// ---- registers ----

std::uint8_t Vga::planeByte(int plane, std::uint16_t offset) const {
    return static_cast<std::uint8_t>(planes_[offset] >> (8 * (plane & 3)));
}

std::uint8_t Vga::latch(int plane) const { return static_cast<std::uint8_t>(dataPath_.latches() >> (8 * (plane & 3))); }

std::uint8_t Vga::attributeRegister(std::uint8_t index) const {
    return index < kAcRegisterCount ? attribute_[index] : 0x00;
}

std::uint8_t Vga::graphicsRegister(std::uint8_t index) const { return graphics_[index & 0x0F]; }
std::uint8_t Vga::sequencerRegister(std::uint8_t index) const { return sequencer_[index & 0x07]; }
std::uint8_t Vga::crtcRegister(std::uint8_t index) const { return crtc_[index & 0x1F]; }

void Vga::setPlaneByte(int plane, std::uint16_t offset, std::uint8_t value) {
    const unsigned shift = 8u * static_cast<unsigned>(plane & 3);
    std::uint32_t& cell = planes_[offset];
    const std::uint32_t updated = (cell & ~(0xFFu << shift)) | static_cast<std::uint32_t>(value) << shift;
    if (updated != cell) {
        cell = updated;
        markRowOf(offset);
    }
}

void Vga::clearPlanes() {
    if (!planesBlank_) std::fill(planes_.data(), planes_.data() + planes_.size(), 0u);
    planesBlank_ = true;
    markAllRows();
}

void Vga::setDacEntry(std::uint8_t index, DacColour colour) {
    const DacColour sixBit{static_cast<std::uint8_t>(colour.red & 0x3F), static_cast<std::uint8_t>(colour.green & 0x3F),
                           static_cast<std::uint8_t>(colour.blue & 0x3F)};
    if (dac_[index] == sixBit) return;
    dac_[index] = sixBit;
    markAllRows();
}

void Vga::setDacPixelMask(std::uint8_t mask) {
    if (dacMask_ == mask) return;
    dacMask_ = mask;
    markAllRows();
}

void Vga::setAttributeRegister(std::uint8_t index, std::uint8_t value) {
    if (index >= kAcRegisterCount) return;
    if (index < 16) value &= 0x3F;  // the palette registers hold 6 bits
    if (attribute_[index] == value) return;
    attribute_[index] = value;
    markAllRows();
}

void Vga::setDisplayEnabled(bool enabled) {
    const std::uint8_t updated = enabled ? (attributeIndex_ | kAcPaletteAddressSource)
                                         : static_cast<std::uint8_t>(attributeIndex_ & ~kAcPaletteAddressSource);
    if (updated == attributeIndex_) return;
    attributeIndex_ = updated;
    markAllRows();
}

void Vga::setCrtcRegister(std::uint8_t index, std::uint8_t value) { crtc_[index & 0x1F] = value; }

}  // namespace machine
