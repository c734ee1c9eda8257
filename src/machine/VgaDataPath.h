#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace machine {

// The graphics controller and the sequencer's map mask between the CPU and the four planes. A
// byte address's four planes travel together as one 32-bit cell, plane k in bits 8k..8k+7, as
// the card's four parallel memory paths do, so a latch load is one 32-bit copy and a write is a
// few 32-bit bit operations. What the registers mean for a byte (plane sets spread to whole
// bytes, the bit mask joined with the map mask, the read plane as a shift) is worked out when a
// register is written, which is rare, and not on every access, which is the common case.
class VgaDataPath {
public:
    // Register indices this path acts on.
    static constexpr std::uint8_t kSetReset = 0;
    static constexpr std::uint8_t kEnableSetReset = 1;
    static constexpr std::uint8_t kColourCompare = 2;
    static constexpr std::uint8_t kDataRotate = 3;
    static constexpr std::uint8_t kReadMapSelect = 4;
    static constexpr std::uint8_t kMode = 5;
    static constexpr std::uint8_t kColourDontCare = 7;
    static constexpr std::uint8_t kBitMask = 8;

    // As after a power-on with every register 0.
    VgaDataPath();

    // A new value in graphics controller register `index` (others than the above are ignored).
    // The bit mask, which drawing code sets before nearly every byte, is done here inline.
    void setGraphics(std::uint8_t index, std::uint8_t value) {
        if (index == kBitMask) {
            setBitMask(value);
            return;
        }
        setOtherGraphics(index, value);
    }
    // A new sequencer map mask.
    void setMapMask(std::uint8_t value) {
        mapMask_ = spreadPlanes(value);
        deriveMasks();
    }

    // A CPU read of `cell`: the latches load, and the answer follows the read mode.
    std::uint8_t read(std::uint32_t cell) {
        latches_ = cell;
        if (!compareRead_) return static_cast<std::uint8_t>(cell >> readShift_);
        // Colour compare: a bit is 1 where every plane cared about matches its compare bit.
        const std::uint32_t differs = (cell ^ compareColour_) & caredPlanes_;
        return static_cast<std::uint8_t>(~(differs | differs >> 8 | differs >> 16 | differs >> 24));
    }

    // What `cell` holds after a CPU write of cpuByte to it. The two ways drawing code writes
    // nearly every byte are inline; every other mode and function takes the general way, whose
    // few operations serve them all (their differences are all in the masks).
    std::uint32_t write(std::uint32_t cell, std::uint8_t cpuByte) const {
        // The CPU byte straight into the enabled planes: how whole bytes are usually written.
        if (notPlain_ == 0) return (cell & keptPlanes_) | (rotated_[cpuByte] & mapMask_);
        // Set/reset on every plane in write mode 0, replacing: the colour into the bit mask,
        // the latches elsewhere in the map mask. How drawing code paints pixels of one colour.
        if (notPaint_ == 0)
            return (cell & keptPlanes_) | (setReset_ & fromData_) | (latches_ & (mapMask_ & ~fromData_));
        return generalWrite(cell, cpuByte);
    }

    // What becomes of each of cells when cpuByte is written to it, as write() would make of it
    // one by one; gives whether any cell changed. A write loads nothing, so whatever the mode,
    // a cell keeps its kept planes and takes the same bits everywhere else.
    bool writeEach(std::span<std::uint32_t> cells, std::uint8_t cpuByte) const {
        const std::uint32_t kept = keptPlanes_, taken = write(0, cpuByte);
        std::size_t i = 0;
        FourCells changedFour{};
        for (; i + 4 <= cells.size(); i += 4) {
            const FourCells cell = loadFour(&cells[i]);
            const FourCells updated = (cell & kept) | taken;
            changedFour |= updated ^ cell;
            storeFour(&cells[i], updated);
        }
        std::uint32_t changed = changedFour[0] | changedFour[1] | changedFour[2] | changedFour[3];
        for (; i < cells.size(); ++i) {
            const std::uint32_t updated = (cells[i] & kept) | taken;
            changed |= updated ^ cells[i];
            cells[i] = updated;
        }
        return changed != 0;
    }

    std::uint32_t latches() const { return latches_; }

    // Set/reset paints one colour on every plane (write mode 0, replace): the CPU byte does not
    // matter, and the bit mask alone says which pixels take the colour.
    bool paintsOneColour() const { return notPaint_ == 0; }
    // While paintsOneColour(), what becomes of cells[i] for each i when the bit mask is set to
    // bitMasks[i], the cell is read unless that mask is FFh (the latches load; a full mask takes
    // nothing from them) and then written. The bit mask register itself is left to the caller.
    // Gives whether any cell changed. The registers are copied first, as a store to a cell
    // could otherwise be taken to change them.
    //
    // A full mask takes nothing from the latches, and a partial one has just loaded them with the
    // cell itself, so each cell is painted from itself alone: it keeps its kept planes and, in
    // the map mask, the pixels the bit mask leaves out, and takes the colour where the bit mask
    // lets it in. The cells then do not wait on one another. The latches end as the last cell
    // read.
    bool paint(std::span<std::uint32_t> cells, std::span<const std::uint8_t> bitMasks) {
        const std::uint32_t kept = keptPlanes_, colour = setReset_, planes = mapMask_;
        for (std::size_t i = cells.size(); i-- > 0;) {
            if (bitMasks[i] != 0xFF) {
                latches_ = cells[i];
                break;
            }
        }
        std::size_t i = 0;
        FourCells changedFour{};
        for (; i + 4 <= cells.size(); i += 4) {
            const FourCells cell = loadFour(&cells[i]);
            const FourCells masks = {bitMasks[i], bitMasks[i + 1], bitMasks[i + 2], bitMasks[i + 3]};
            const FourCells fromData = (masks * 0x01010101u) & planes;
            const FourCells updated = (cell & (kept | (planes & ~fromData))) | (colour & fromData);
            changedFour |= updated ^ cell;
            storeFour(&cells[i], updated);
        }
        std::uint32_t changed = changedFour[0] | changedFour[1] | changedFour[2] | changedFour[3];
        for (; i < cells.size(); ++i) {
            const std::uint32_t cell = cells[i];
            const std::uint32_t fromData = (bitMasks[i] * 0x01010101u) & planes;
            const std::uint32_t updated = (cell & (kept | (planes & ~fromData))) | (colour & fromData);
            changed |= updated ^ cell;
            cells[i] = updated;
        }
        return changed != 0;
    }

    // A 4-bit plane set (bit k = plane k) as a cell with FFh in the byte of each plane.
    static std::uint32_t spreadPlanes(std::uint8_t bits) { return kPlaneBytes[bits & 0x0Fu]; }

private:
    // Four cells side by side, as the compiler's vectors: the runs above take four at a time
    // with the same operations on each, where the compiler would not vectorise the loop itself
    // (the masks are bytes, which may alias the cells, and the trip count is unknown).
    using FourCells = std::uint32_t __attribute__((vector_size(16)));
    static FourCells loadFour(const std::uint32_t* from) {
        FourCells four;
        std::memcpy(&four, from, sizeof four);
        return four;
    }
    static void storeFour(std::uint32_t* to, FourCells four) { std::memcpy(to, &four, sizeof four); }

    std::uint32_t generalWrite(std::uint32_t cell, std::uint8_t cpuByte) const;
    void setOtherGraphics(std::uint8_t index, std::uint8_t value);
    void setBitMask(std::uint8_t value) {
        bitMask_ = value * 0x01010101u;
        markPlain(kBitMask, value == 0xFF);
        fromData_ = fromDataOf(writeMode_, bitMask_, mapMask_);
    }
    // Write mode 1 ignores the bit mask.
    static std::uint32_t fromDataOf(unsigned writeMode, std::uint32_t bitMask, std::uint32_t mapMask) {
        return (writeMode == 1 ? ~0u : bitMask) & mapMask;
    }
    void markPlain(std::uint8_t index, bool plain) {
        const auto bit = static_cast<std::uint16_t>(1u << index);
        notPlain_ = static_cast<std::uint16_t>(plain ? notPlain_ & ~bit : notPlain_ | bit);
    }
    void markPaint(std::uint8_t index, bool paint) {
        const auto bit = static_cast<std::uint16_t>(1u << index);
        notPaint_ = static_cast<std::uint16_t>(paint ? notPaint_ & ~bit : notPaint_ | bit);
    }
    void deriveData();   // after set/reset, enable set/reset, the function or the write mode
    void deriveMasks();  // after the bit mask, the map mask or the write mode

    static constexpr std::array<std::uint32_t, 16> kPlaneBytes = [] {
        std::array<std::uint32_t, 16> table{};
        for (unsigned bits = 0; bits < 16; ++bits)
            for (unsigned plane = 0; plane < 4; ++plane)
                if (bits & (1u << plane)) table[bits] |= 0xFFu << (8 * plane);
        return table;
    }();

    // Every CPU byte rotated right by each rotate count, in every plane.
    static constexpr std::array<std::array<std::uint32_t, 256>, 8> kRotatedToAllPlanes = [] {
        std::array<std::array<std::uint32_t, 256>, 8> table{};
        for (unsigned count = 0; count < 8; ++count)
            for (unsigned byte = 0; byte < 256; ++byte)
                table[count][byte] = ((byte * 0x0101u) >> count & 0xFFu) * 0x01010101u;
        return table;
    }();

    std::uint32_t latches_ = 0;

    // Write side: the registers, spread to whole plane bytes where they name planes or bits.
    unsigned writeMode_ = 0;
    unsigned function_ = 0;  // 0 replace, 1 AND, 2 OR, 3 XOR with the latches
    std::uint32_t setReset_ = 0;
    std::uint32_t enableSetReset_ = 0;
    std::uint32_t bitMask_ = 0;
    std::uint32_t mapMask_ = 0;
    const std::uint32_t* rotated_ = kRotatedToAllPlanes[0].data();  // for the rotate count
    // What they make of a write's data: the rotated CPU byte in some planes, the CPU byte's low
    // four bits as colour, a fixed colour from set/reset, whichever the write mode takes.
    std::uint32_t rotatedPlanes_ = 0;
    std::uint32_t spreadMask_ = 0;
    std::uint32_t fixedData_ = 0;
    // The function as masks: replace keeps the data, AND clears keptByAnd_, OR and XOR set theirs.
    std::uint32_t keptByAnd_ = ~0u;
    std::uint32_t orLatches_ = 0;
    std::uint32_t xorLatches_ = 0;
    // Where the data goes: the bit mask within the map mask (write mode 3 narrows it by the
    // rotated CPU byte, all other modes leave unnarrowed_ all ones); the rest of the map mask
    // takes the latches, the planes outside it keep their bytes.
    std::uint32_t fromData_ = 0;
    std::uint32_t unnarrowed_ = ~0u;
    std::uint32_t keptPlanes_ = ~0u;
    // Write mode 0, replace, no set/reset, every bit written: the rotated byte is all there is.
    // One bit per register index that rules it out. A field of its own rather than a test of
    // the masks: the compiler joined those into one load over two fresh stores, which stalls.
    std::uint16_t notPlain_ = 0;
    // Likewise for painting with set/reset on all four planes: write mode 0, replace (whatever
    // the rotation, which then touches no plane), any bit mask and map mask.
    std::uint16_t notPaint_ = 0;

    // Read side.
    bool compareRead_ = false;
    unsigned readShift_ = 0;
    std::uint32_t compareColour_ = 0;
    std::uint32_t caredPlanes_ = 0;
};

}  // namespace machine
