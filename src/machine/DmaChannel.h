#pragma once
#include <cstdint>

namespace machine {

// One 8237 channel as a device sees it: the device asks it to move a byte into memory. The
// controller decides where the byte goes (page, address, count) and whether it moves at all.
class DmaChannel {
public:
    virtual ~DmaChannel() = default;
    // Moves one byte from the device into memory. Returns false when nothing moved: the channel
    // is masked, or its count already passed terminal count.
    virtual bool deviceToMemory(std::uint8_t byte) = 0;
};

}  // namespace machine
