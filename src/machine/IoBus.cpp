#include "machine/IoBus.h"

namespace machine {

IoBus::IoBus(Clock& clock) : clock_(clock), owner_(0x10000, -1) {}

void IoBus::claim(std::uint16_t first, std::uint16_t last, ReadHandler read, WriteHandler write) {
    claims_.push_back({std::move(read), std::move(write)});
    const auto index = static_cast<std::int32_t>(claims_.size() - 1);
    for (std::uint32_t port = first; port <= last; ++port) owner_[port] = index;
}

void IoBus::release(std::uint16_t first, std::uint16_t last) {
    for (std::uint32_t port = first; port <= last; ++port) owner_[port] = -1;
}

std::uint8_t IoBus::inb(std::uint16_t port) {
    clock_.spend(kAccessCost);
    ++accesses_;
    const auto index = owner_[port];
    if (index < 0 || !claims_[index].read) return 0xFF;
    return claims_[index].read(port);
}

void IoBus::outb(std::uint16_t port, std::uint8_t value) {
    clock_.spend(kAccessCost);
    ++accesses_;
    const auto index = owner_[port];
    if (index < 0 || !claims_[index].write) return;
    claims_[index].write(port, value);
}

void IoBus::outw(std::uint16_t port, std::uint16_t value) {
    outb(port, static_cast<std::uint8_t>(value & 0xFF));
    outb(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace machine
