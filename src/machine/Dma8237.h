#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "machine/DmaChannel.h"
#include "machine/IoBus.h"
#include "machine/Memory.h"

namespace machine {

// The AT's two 8237 DMA controllers: channels 0-3 at ports 00h-0Fh and channels 4-7 at
// C0h-DEh (even ports), with the page registers at 81h, 82h, 83h, 87h (channels 2, 3, 1, 0) and
// 89h, 8Ah, 8Bh, 8Fh (channels 6, 7, 5, 4).
//
// Per controller: single mask (0Ah / D4h), mode (0Bh / D6h), clear flip-flop (0Ch / D8h), master
// clear (0Dh / DAh), clear all masks (0Eh / DCh), write all masks (0Fh / DEh), status (08h / D0h:
// bits 0-3 terminal count reached, cleared by the read). Address and count of each channel are
// written and read through the controller's flip-flop, low byte first; reads give the current
// values, which is how a program sees how far a transfer has got.
//
// A device moves bytes through its channel (channel(n)), one or a run at a time: each lands at
// page * 64K + address, the address goes up (or down, as the mode says, wrapping within its
// 64 KB page as on the chip), the count goes down, and the count passing from 0 to FFFFh is
// terminal count: count + 1 bytes move. Then the channel masks itself, unless the mode asks for
// auto-initialisation, which reloads address and count instead. A masked channel, one not in a
// write-to-memory mode, or one at terminal count that has not been given a new count moves
// nothing.
//
// Channels 4-7 are kept as simple as 0-3: byte addresses and byte counts at page * 64K +
// address. The real controller moves 16-bit words there, but the program writes the same byte
// count whatever the channel, and moving bytes keeps its buffer exactly as long as it expects.
class Dma8237 {
public:
    Dma8237(IoBus& bus, Memory& memory);
    Dma8237(const Dma8237&) = delete;
    Dma8237& operator=(const Dma8237&) = delete;

    DmaChannel& channel(int n) { return channels_[static_cast<std::size_t>(n & 7)]; }

    // State for tests and for the wiring map.
    bool masked(int n) const { return channels_[static_cast<std::size_t>(n & 7)].masked; }
    std::uint16_t currentAddress(int n) const { return channels_[static_cast<std::size_t>(n & 7)].address; }
    std::uint16_t currentCount(int n) const { return channels_[static_cast<std::size_t>(n & 7)].count; }
    std::uint8_t page(int n) const { return channels_[static_cast<std::size_t>(n & 7)].page; }

private:
    static constexpr std::uint8_t kTransferMask = 0x0C;
    static constexpr std::uint8_t kWriteToMemory = 0x04;
    static constexpr std::uint8_t kAutoInit = 0x10;
    static constexpr std::uint8_t kDecrement = 0x20;

    struct Channel : DmaChannel {
        bool deviceToMemory(std::uint8_t byte) override;
        // Whole stretches at a time, each up to terminal count or the end of the page, with
        // everything a byte at a time would do at the exact byte where it happens.
        std::size_t deviceToMemoryRun(std::span<const std::uint8_t> bytes) override;
        bool takesBytes() const { return !masked && !terminalCount && (mode & kTransferMask) == kWriteToMemory; }
        void reachTerminalCount();

        Memory* memory = nullptr;
        std::uint16_t baseAddress = 0, address = 0;
        std::uint16_t baseCount = 0, count = 0;
        std::uint8_t page = 0;
        std::uint8_t mode = 0;
        bool masked = true;
        bool terminalCount = false;  // reached; cleared by a new count
        bool* statusBit = nullptr;   // the controller's "terminal count reached" bit
    };
    struct Controller {
        bool flipFlopHigh = false;
        std::array<bool, 4> reachedTc{};
    };

    void claimController(IoBus& bus, int index);
    std::uint8_t readController(int index, unsigned reg);
    void writeController(int index, unsigned reg, std::uint8_t value);
    Channel& channelOf(int controller, unsigned local) {
        return channels_[static_cast<std::size_t>(controller * 4 + static_cast<int>(local & 3))];
    }

    std::array<Channel, 8> channels_;
    std::array<Controller, 2> controllers_;
    std::vector<PortClaim> ports_;
};

}  // namespace machine
