#include "machine/KeyboardBuffer.h"

namespace machine {

bool KeyboardBuffer::push(std::uint16_t code) {
    if (count_ == kCapacity) return false;
    slots_[(head_ + count_) % kCapacity] = code;
    ++count_;
    return true;
}

std::optional<std::uint16_t> KeyboardBuffer::peek() const {
    if (count_ == 0) return std::nullopt;
    return slots_[head_];
}

std::optional<std::uint16_t> KeyboardBuffer::take() {
    if (count_ == 0) return std::nullopt;
    const std::uint16_t code = slots_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return code;
}

}  // namespace machine
