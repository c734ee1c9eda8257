#include "machine/MouseDriver.h"

#include <utility>

namespace machine {

namespace {
constexpr std::uint16_t kButtonBits[3] = {MouseDriver::kLeftButton, MouseDriver::kRightButton,
                                          MouseDriver::kMiddleButton};
constexpr std::uint16_t kDownEvents[3] = {MouseDriver::kLeftDown, MouseDriver::kRightDown, MouseDriver::kMiddleDown};
constexpr std::uint16_t kUpEvents[3] = {MouseDriver::kLeftUp, MouseDriver::kRightUp, MouseDriver::kMiddleUp};
}  // namespace

MouseDriver::MouseDriver(bool installed) : installed_(installed) {}

std::int16_t MouseDriver::clampTo(std::int16_t v, std::int16_t lo, std::int16_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool MouseDriver::reset() {
    if (!installed_) return false;
    minX_ = 0;
    maxX_ = 639;
    minY_ = 0;
    maxY_ = 479;
    x_ = 320;
    y_ = 240;
    buttons_ = 0;
    mask_ = 0;
    handler_ = nullptr;
    pending_.clear();
    return true;
}

void MouseDriver::setPosition(std::int16_t x, std::int16_t y) {
    if (!installed_) return;
    x_ = clampTo(x, minX_, maxX_);
    y_ = clampTo(y, minY_, maxY_);
}

void MouseDriver::setHorizontalLimits(std::int16_t lo, std::int16_t hi) {
    if (installed_) setLimits(lo, hi, minX_, maxX_, x_);
}

void MouseDriver::setVerticalLimits(std::int16_t lo, std::int16_t hi) {
    if (installed_) setLimits(lo, hi, minY_, maxY_, y_);
}

void MouseDriver::setLimits(std::int16_t lo, std::int16_t hi, std::int16_t& min, std::int16_t& max,
                            std::int16_t& position) {
    if (lo > hi) std::swap(lo, hi);
    min = lo;
    max = hi;
    position = clampTo(position, min, max);
}

void MouseDriver::setEventHandler(std::uint16_t mask, EventHandler handler) {
    if (!installed_) return;
    mask_ = handler ? mask : 0;
    handler_ = mask_ ? std::move(handler) : nullptr;
}

void MouseDriver::hostMove(std::int16_t x, std::int16_t y) {
    if (!installed_) return;
    pending_.push_back(HostInput{true, x, y, 0, false});
}

void MouseDriver::hostButton(int button, bool down) {
    if (!installed_ || button < 0 || button > 2) return;
    pending_.push_back(HostInput{false, 0, 0, button, down});
}

void MouseDriver::deliverPending() {
    while (!pending_.empty()) {
        const HostInput input = pending_.front();
        pending_.pop_front();
        std::uint16_t events = 0;
        if (input.isMove) {
            const std::int16_t nx = clampTo(input.x, minX_, maxX_);
            const std::int16_t ny = clampTo(input.y, minY_, maxY_);
            if (nx == x_ && ny == y_) continue;
            x_ = nx;
            y_ = ny;
            events = kMoved;
        } else {
            const auto i = static_cast<std::size_t>(input.button);
            const bool wasDown = (buttons_ & kButtonBits[i]) != 0;
            if (wasDown == input.down) continue;
            buttons_ = static_cast<std::uint16_t>(input.down ? buttons_ | kButtonBits[i] : buttons_ & ~kButtonBits[i]);
            events = input.down ? kDownEvents[i] : kUpEvents[i];
        }
        // The handler may replace itself, so it is called through a copy.
        if ((events & mask_) != 0 && handler_) {
            EventHandler handler = handler_;
            handler(static_cast<std::uint16_t>(events & mask_), buttons_, x_, y_);
        }
    }
}

}  // namespace machine
