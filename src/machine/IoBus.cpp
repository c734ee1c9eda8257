#include "machine/IoBus.h"

#include <utility>

namespace machine {

PortClaim::PortClaim(PortClaim&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)),
      slot_(std::exchange(other.slot_, -1)),
      first_(other.first_),
      last_(other.last_) {}

PortClaim& PortClaim::operator=(PortClaim&& other) noexcept {
    if (this != &other) {
        release();
        bus_ = std::exchange(other.bus_, nullptr);
        slot_ = std::exchange(other.slot_, -1);
        first_ = other.first_;
        last_ = other.last_;
    }
    return *this;
}

void PortClaim::release() {
    if (bus_) bus_->release(slot_, first_, last_);
    bus_ = nullptr;
    slot_ = -1;
}

IoBus::IoBus(Clock& clock) : clock_(clock) {}

PortClaim IoBus::claim(std::uint16_t first, std::uint16_t last, ReadHandler read, WriteHandler write) {
    return claim(first, last, std::move(read), std::move(write), nullptr);
}

PortClaim IoBus::claim(std::uint16_t first, std::uint16_t last, ReadHandler read, WriteHandler write,
                       WordWriteHandler writeWord) {
    std::int32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::int32_t>(claims_.size());
        claims_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    claims_[static_cast<std::size_t>(slot)] = {std::move(read), std::move(write), std::move(writeWord)};
    for (std::uint32_t port = first; port <= last; ++port) owner_[port] = slot + 1;
    return PortClaim(*this, slot, first, last);
}

void IoBus::release(std::int32_t slot, std::uint16_t first, std::uint16_t last) {
    for (std::uint32_t port = first; port <= last; ++port)
        if (slotOf(static_cast<std::uint16_t>(port)) == slot) owner_[port] = 0;
    claims_[static_cast<std::size_t>(slot)] = {};
    freeSlots_.push_back(slot);
}

inline std::uint8_t IoBus::answer(std::uint16_t port) {
    const auto index = slotOf(port);
    if (index < 0 || !claims_[index].read) return 0xFF;
    return claims_[index].read(port);
}

inline void IoBus::deliver(std::uint16_t port, std::uint8_t value) {
    const auto index = slotOf(port);
    if (index < 0 || !claims_[index].write) return;
    claims_[index].write(port, value);
}

// The tap is looked at before the device is, so the untapped access ends with the device's call.
std::uint8_t IoBus::inb(std::uint16_t port) {
    clock_.spend(kAccessCost);
    ++accesses_;
    if (tap_) [[unlikely]]
        return tap_->portRead(port, answer(port));
    return answer(port);
}

void IoBus::outb(std::uint16_t port, std::uint8_t value) {
    clock_.spend(kAccessCost);
    ++accesses_;
    if (tap_) [[unlikely]] {
        deliver(port, value);
        tap_->portWritten(port, value);
        return;
    }
    deliver(port, value);
}

void IoBus::outwAsBytes(std::uint16_t port, std::uint16_t value) {
    outb(port, static_cast<std::uint8_t>(value & 0xFF));
    outb(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace machine
