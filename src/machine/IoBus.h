#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/Clock.h"
#include "machine/Tap.h"
#include "machine/ZeroedArray.h"

namespace machine {

class IoBus;

// A device's hold on a range of ports: while it lives, the bus sends those ports to the device's
// handlers; destroyed (or moved from), it gives them back. A device keeps its claims as its
// last members, so the ports are free before the rest of it is gone.
class [[nodiscard]] PortClaim {
public:
    PortClaim() = default;
    PortClaim(PortClaim&& other) noexcept;
    PortClaim& operator=(PortClaim&& other) noexcept;
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;
    ~PortClaim() { release(); }

    void release();

private:
    friend class IoBus;
    PortClaim(IoBus& bus, std::int32_t slot, std::uint16_t first, std::uint16_t last)
        : bus_(&bus), slot_(slot), first_(first), last_(last) {}

    IoBus* bus_ = nullptr;
    std::int32_t slot_ = -1;
    std::uint16_t first_ = 0;
    std::uint16_t last_ = 0;
};

// The 64 K port space of the ISA bus. Devices claim port ranges with read and write handlers; an
// unclaimed port reads FFh (nobody drives the data lines) and swallows writes. Every access costs
// the machine about one microsecond, so a program that polls a status port lets time pass.
class IoBus {
public:
    using ReadHandler = std::function<std::uint8_t(std::uint16_t port)>;
    using WriteHandler = std::function<void(std::uint16_t port, std::uint8_t value)>;
    using WordWriteHandler = std::function<void(std::uint16_t port, std::uint16_t value)>;

    static constexpr Nanos kAccessCost = kMicrosecond;

    explicit IoBus(Clock& clock);
    IoBus(const IoBus&) = delete;
    IoBus& operator=(const IoBus&) = delete;

    // Claims ports first..last (inclusive). A later claim of the same port replaces the earlier;
    // when either ends, the ports it still holds are unclaimed.
    PortClaim claim(std::uint16_t first, std::uint16_t last, ReadHandler read, WriteHandler write);
    // As above; a 16-bit OUT to a port whose next port this claim holds too goes to writeWord
    // in one call (when no tap is fitted). It must end as the two byte writes would, low byte
    // first, and may not look at machine time, which has moved on by both accesses when it runs:
    // an index register and its data register, written together as drawing code does.
    PortClaim claim(std::uint16_t first, std::uint16_t last, ReadHandler read, WriteHandler write,
                    WordWriteHandler writeWord);

    std::uint8_t inb(std::uint16_t port);
    void outb(std::uint16_t port, std::uint8_t value);
    // A 16-bit OUT: the low byte goes to port, the high byte to port + 1. Inline, as drawing
    // code sets a VGA register this way before every byte it paints: when one claim holds both
    // ports and takes words, the two accesses cost their time and make one call.
    void outw(std::uint16_t port, std::uint16_t value) {
        const auto next = static_cast<std::uint16_t>(port + 1);
        const auto index = slotOf(port);
        if (!tap_ && index >= 0 && slotOf(next) == index) [[likely]] {
            const WordWriteHandler& writeWord = claims_[static_cast<std::size_t>(index)].writeWord;
            if (writeWord) [[likely]] {
                spendWordAccess();
                writeWord(port, value);
                return;
            }
        }
        outwAsBytes(port, value);
    }
    // Whether a 16-bit OUT to port would go whole to `claim`'s word handler: no tap is fitted
    // and the claim holds both ports. A device that knows its own handler may then spend the
    // OUT's time and do its work inline (spendWordAccess, then what writeWord would do).
    bool wordGoesWholeTo(std::uint16_t port, const PortClaim& claim) const {
        const auto index = slotOf(port);
        return !tap_ && index >= 0 && index == claim.slot_ && slotOf(static_cast<std::uint16_t>(port + 1)) == index;
    }
    // The time and the count of both accesses of a 16-bit OUT taken whole. Both are spent before
    // the handler runs, so one call spends them together.
    void spendWordAccess() {
        clock_.spend(2 * kAccessCost);
        accesses_ += 2;
    }

    // As many 16-bit OUTs taken whole, each spending its time as spendWordAccess does.
    void spendWordAccesses(std::size_t outs) {
        clock_.spendEach(2 * kAccessCost, outs);
        accesses_ += 2 * outs;
    }

    // Every later access is shown to the tap (nullptr takes it off).
    void setTap(Tap* tap) { tap_ = tap; }

    std::uint64_t accessCount() const { return accesses_; }
    // Claims alive, for tests: the slots of ended claims are taken again.
    std::size_t claimCount() const { return claims_.size() - freeSlots_.size(); }

private:
    friend class PortClaim;
    void release(std::int32_t slot, std::uint16_t first, std::uint16_t last);
    void outwAsBytes(std::uint16_t port, std::uint16_t value);
    // The owner's answer, or FFh; the owner's write, or nothing.
    std::uint8_t answer(std::uint16_t port);
    void deliver(std::uint16_t port, std::uint8_t value);

    // The handlers only: their ranges are in the claims, so an access indexes whole cache lines.
    struct Claim {
        ReadHandler read;
        WriteHandler write;
        WordWriteHandler writeWord;
    };
    Clock& clock_;
    // Per port: 1 + its claim's index into claims_, 0 while unclaimed. Zero to start with, so
    // that only the pages of the ports claimed are ever touched.
    ZeroedArray<std::int32_t> owner_{0x10000};
    std::int32_t slotOf(std::uint16_t port) const { return owner_[port] - 1; }
    std::vector<Claim> claims_;
    std::vector<std::int32_t> freeSlots_;
    std::uint64_t accesses_ = 0;
    Tap* tap_ = nullptr;
};

}  // namespace machine
