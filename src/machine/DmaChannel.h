#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace machine {

// One 8237 channel as a device sees it: the device asks it to move bytes into memory. The
// controller decides where each byte goes (page, address, count) and whether it moves at all.
class DmaChannel {
public:
    virtual ~DmaChannel() = default;
    // Moves one byte from the device into memory. Returns false when nothing moved: the channel
    // is masked, or its count already passed terminal count.
    virtual bool deviceToMemory(std::uint8_t byte) = 0;
    // Moves bytes in order until the channel refuses one; returns how many moved. Exactly what
    // offering them one at a time does, but a device with a block due hands it over in one call,
    // and a controller that can place whole runs at once overrides this.
    virtual std::size_t deviceToMemoryRun(std::span<const std::uint8_t> bytes) {
        std::size_t moved = 0;
        while (moved < bytes.size() && deviceToMemory(bytes[moved])) ++moved;
        return moved;
    }
};

}  // namespace machine
