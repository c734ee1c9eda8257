#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace machine {

// The BIOS type-ahead buffer: key codes (scan code << 8 | character) in the order typed. Like
// the BIOS's own 16-slot ring it holds 15 keys; a key typed into a full buffer is lost (the PC
// beeps).
class KeyboardBuffer {
public:
    static constexpr std::size_t kCapacity = 15;

    // Host side. Returns false when the buffer was full and the key was dropped.
    bool push(std::uint16_t code);

    // int 16h AH = 01h: the next key without taking it, or nothing (ZF set).
    std::optional<std::uint16_t> peek() const;
    // int 16h AH = 00h without the wait: the next key, taken out of the buffer.
    std::optional<std::uint16_t> take();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void clear() { head_ = count_ = 0; }

private:
    std::array<std::uint16_t, kCapacity> slots_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace machine
