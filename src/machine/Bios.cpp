#include "machine/Bios.h"

#include <chrono>
#include <ctime>

#include "machine/Pic8259.h"

namespace machine {

Bios::Bios(Memory& memory, InterruptVectors& vectors, IoBus& bus, std::uint32_t initialTicks,
           std::function<void()> pollPoint)
    : memory_(memory), vectors_(vectors), bus_(bus), pollPoint_(std::move(pollPoint)), timerHandler_([this] {
          timerTick();
      }) {
    setTicks(initialTicks % kTicksPerDay);
    vectors_.set(kTimerVector, timerHandler_);
}

std::uint32_t Bios::ticks() const { return memory_.peekd(kDataSegment, kTickCounterOffset); }

void Bios::setTicks(std::uint32_t ticks) { memory_.poked(kDataSegment, kTickCounterOffset, ticks); }

std::uint32_t Bios::ticksSinceHostMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<std::uint32_t>(seconds * 1'193'180 / 65'536) % kTicksPerDay;
}

void Bios::timerTick() {
    std::uint32_t count = ticks() + 1;
    if (count >= kTicksPerDay) {
        count = 0;
        memory_.pokeb(kDataSegment, kMidnightFlagOffset, 1);
    }
    setTicks(count);
    vectors_.call(kUserTickVector);
    bus_.outb(0x20, Pic8259::kNonSpecificEoi);
}

bool Bios::pushKey(std::uint16_t code) {
    if (keys_.size() >= kKeyboardCapacity) return false;
    keys_.push_back(code);
    return true;
}

std::optional<std::uint16_t> Bios::keyAvailable() {
    if (pollPoint_) pollPoint_();
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

std::optional<std::uint16_t> Bios::readKey() {
    if (pollPoint_) pollPoint_();
    if (keys_.empty()) return std::nullopt;
    const std::uint16_t code = keys_.front();
    keys_.pop_front();
    return code;
}

}  // namespace machine
