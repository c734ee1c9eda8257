#include "platform/MouseKit.h"

#include <algorithm>
#include <cstdlib>

#include "machine/Pc.h"
#include "platform/BiosVideo.h"
#include "platform/PlanarVideo.h"

namespace platform {

namespace {

constexpr uint8_t kTimerTickVector = 0x1C;
constexpr int kClockRefreshTicks = 18;
constexpr uint32_t kTicksPerDay = 0x1800B0;  // the BIOS counter wraps at midnight
constexpr uint32_t kDoubleClickTicks = 8;    // about 0.44 s
constexpr int kDoubleClickDistance = 2;
constexpr uint32_t kAutoDelayTicks = 8;  // first repeat while a button is held
constexpr uint32_t kAutoRepeatTicks = 1;
constexpr size_t kQueueCapacity = 32;

constexpr uint16_t kAllMouseEvents = 0x7F;
constexpr uint16_t kDownMask = 0x02 | 0x08 | 0x20;
constexpr uint16_t kUpMask = 0x04 | 0x10 | 0x40;

}  // namespace

MouseKit::MouseKit(machine::Pc& machine) : machine_(machine) { buildImage(); }

MouseKit::~MouseKit() {
    // The machine keeps handlers that call back into this object: take them away.
    if (active_) DoneMouseKit();
}

bool MouseKit::MousePresent() {
    present_ = machine_.mouse().reset() && machine_.mouse().buttonCount() > 0;
    return present_;
}

void MouseKit::InitMouseKit() {
    if (active_ || !MousePresent()) return;
    auto& mouse = machine_.mouse();
    mouse.setHorizontalLimits(0, PlanarVideo::kWidth - 1);
    mouse.setVerticalLimits(0, PlanarVideo::kHeight - 1);
    pos_ = {mouse.x(), mouse.y()};
    buttons_ = static_cast<uint8_t>(mouse.buttons());
    mouse.setEventHandler(kAllMouseEvents, [this](uint16_t mask, uint16_t buttons, int16_t x, int16_t y) {
        onMouseEvent(mask, static_cast<uint8_t>(buttons), x, y);
    });
    mouseHooked_ = true;
    previousTimer_ = machine_.getVector(kTimerTickVector);
    timerHandler_ = machine::InterruptHandler([this] { onTimerTick(); });
    machine_.setVector(kTimerTickVector, timerHandler_);
    timerHooked_ = true;

    colour_ = 15;
    shape_ = wantedShape_ = CursorArrow;
    buildImage();
    level_ = 0;
    drawn_ = false;
    queue_.clear();
    active_ = true;
    graphics_ = bios_video::currentMode(machine_) == bios_video::kGraphicsMode;
    drawCursor();
}

void MouseKit::DoneMouseKit() {
    if (!active_) return;
    eraseCursor();
    if (mouseHooked_) {
        machine_.mouse().setEventHandler(0, {});
        mouseHooked_ = false;
    }
    if (timerHooked_) {
        // Put the old handler back only if ours is still in place; someone who chained after us
        // would otherwise lose their hook.
        if (machine_.getVector(kTimerTickVector) == timerHandler_) machine_.setVector(kTimerTickVector, previousTimer_);
        timerHooked_ = false;
    }
    ticking_ = false;
    active_ = false;
}

void MouseKit::initEvents() {
    queue_.clear();
    havePending_ = false;
}

void MouseKit::doneEvents() {
    DoneMouseKit();
    initEvents();
}

void MouseKit::limitCursorImage(int bytesPerRow, int rows) {
    maxBytesPerRow_ = std::max(bytesPerRow, 1);
    maxRows_ = std::max(rows, 1);
    buildImage();
    redraw();
}

void MouseKit::HideCursor() {
    --level_;
    if (level_ == -1) eraseCursor();
}

void MouseKit::ShowCursor() {
    if (level_ >= 0) return;
    ++level_;
    if (level_ == 0) drawCursor();
}

Rect MouseKit::imageRect() const {
    return makeRect(pos_.x - image_.hotX, pos_.y - image_.hotY, pos_.x - image_.hotX + image_.width,
                    pos_.y - image_.hotY + image_.height);
}

bool MouseKit::CursorOverlaps(const Rect& r) const {
    const Rect image = imageRect();
    const int left = std::min(r.x1, r.x2), right = std::max(r.x1, r.x2);
    const int top = std::min(r.y1, r.y2), bottom = std::max(r.y1, r.y2);
    return image.x1 <= right && left < image.x2 && image.y1 <= bottom && top < image.y2;
}

bool MouseKit::MouseInRect(const Rect& r) const { return r.contains(pos_.x, pos_.y); }

void MouseKit::SetCursorShape(int shape) {
    wantedShape_ = shape;
    if (inHook_) return;  // applied when the hook returns
    shape_ = shape;
    buildImage();
    redraw();
}

void MouseKit::setWantedShape(int shape) { wantedShape_ = shape; }

void MouseKit::SetCursorColour(int colour) {
    colour_ = colour & 15;
    if (!inHook_) redraw();
}

void MouseKit::setMoveHook(std::function<void()> hook) { moveHook_ = std::move(hook); }

void MouseKit::queueMouseEvent(uint16_t kind) {
    Event ev;
    ev.kind = kind;
    ev.buttons = buttons_;
    ev.x = pos_.x;
    ev.y = pos_.y;
    // A run of moves collapses into the latest one, so a fast mouse cannot fill the queue.
    if (kind == EvMouseMove && !queue_.empty() && queue_.back().kind == EvMouseMove) {
        queue_.back() = ev;
        return;
    }
    if (kind == EvMouseDown) {
        const uint32_t now = machine_.bios().ticks();
        ev.doubleClick = (buttons_ == lastDownButtons_ && now - lastDownTick_ <= kDoubleClickTicks &&
                          std::abs(pos_.x - lastDownPos_.x) <= kDoubleClickDistance &&
                          std::abs(pos_.y - lastDownPos_.y) <= kDoubleClickDistance)
                             ? 1
                             : 0;
        lastDownTick_ = now;
        lastDownPos_ = pos_;
        lastDownButtons_ = buttons_;
        nextAutoTick_ = now + kAutoDelayTicks;
    }
    if (queue_.size() >= kQueueCapacity) return;
    queue_.push_back(ev);
}

// Runs as the mouse driver's interrupt would, at a poll point of the program.
void MouseKit::onMouseEvent(uint16_t mask, uint8_t buttons, int x, int y) {
    pos_ = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    buttons_ = buttons;
    if (mask & kDownMask) queueMouseEvent(EvMouseDown);
    if (mask & kUpMask) queueMouseEvent(EvMouseUp);
    if (!(mask & 0x01)) return;
    queueMouseEvent(EvMouseMove);
    const int shapeBefore = shape_;
    if (moveHook_) {
        inHook_ = true;
        moveHook_();
        inHook_ = false;
    }
    shape_ = wantedShape_;
    if (shape_ != shapeBefore) buildImage();
    redraw();
}

void MouseKit::onTimerTick() {
    previousTimer_();
    if (!ticking_ || --ticksToRefresh_ > 0) return;
    ticksToRefresh_ = kClockRefreshTicks;
    if (shape_ == CursorClock) {
        buildImage();
        redraw();
    }
}

// Each call is a poll point: the machine delivers the mouse driver's and the timer's interrupts
// here, between the program's drawing operations, never inside one.
void MouseKit::GetEvent(Event& event) {
    machine_.poll();
    if (havePending_) {
        event = pending_;
        havePending_ = false;
        return;
    }
    if (!queue_.empty()) {
        event = queue_.front();
        queue_.pop_front();
        return;
    }
    if (active_ && buttons_ != 0 && machine_.bios().ticks() >= nextAutoTick_) {
        nextAutoTick_ = machine_.bios().ticks() + kAutoRepeatTicks;
        event = Event{};
        event.kind = EvMouseAuto;
        event.buttons = buttons_;
        event.x = pos_.x;
        event.y = pos_.y;
        return;
    }
    // The poll above has brought in the keys too; reading the buffer then is one poll, not two.
    event = Event{};
    if (machine_.bios().keysWaiting() == 0) return;
    GetKeyEvent(event);
}

void MouseKit::GetKeyEvent(Event& event) {
    event = Event{};
    if (const auto key = machine_.bios().readKey()) {
        event.kind = EvKeyDown;
        event.keyCode = *key;
    }
}

void MouseKit::ClearEvent(Event& event) { event.kind = EvNothing; }

void MouseKit::putEvent(const Event& event) {
    pending_ = event;
    havePending_ = true;
}

void MouseKit::StartClock() {
    SetCursorShape(CursorClock);
    ClockTicking(true);
}

void MouseKit::StopClock() {
    ClockTicking(false);
    if (shape_ == CursorClock) SetCursorShape(CursorArrow);
}

void MouseKit::ClockTicking(bool on) {
    if (on && !ticking_) ticksToRefresh_ = 1;
    ticking_ = on;
}

void MouseKit::setGraphicsMode(bool on) {
    if (on) {
        // A mode set has just cleared the screen: there is nothing under the cursor to restore.
        drawn_ = false;
        graphics_ = true;
        drawCursor();
    } else {
        eraseCursor();
        graphics_ = false;
    }
}

MouseKit::TimeOfDay MouseKit::TickTime(uint32_t ticks) {
    const uint64_t seconds = uint64_t{ticks % kTicksPerDay} * 86400 / kTicksPerDay;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
}

void MouseKit::buildImage() {
    if (shape_ == CursorClock) {
        const TimeOfDay t = TickTime(active_ ? machine_.bios().ticks() : 0);
        image_ = clockCursorImage(t.hours, t.minutes, t.seconds);
    } else {
        image_ = cursorShapeImage(shape_);
    }
    const int width = std::min(image_.width, maxBytesPerRow_ * 8);
    const int height = std::min(image_.height, maxRows_);
    if (width == image_.width && height == image_.height) return;
    CursorImage cut;
    cut.width = width;
    cut.height = height;
    cut.hotX = std::min(image_.hotX, width - 1);
    cut.hotY = std::min(image_.hotY, height - 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) cut.pixels.push_back(image_.at(x, y));
    image_ = std::move(cut);
}

void MouseKit::redraw() {
    if (level_ != 0) return;
    eraseCursor();
    drawCursor();
}

// The cursor paints only its non-clear pixels and saves the four planes of the bytes it
// touches; erasing writes back exactly those pixels, so whatever a primitive drew beside the
// image in the same bytes survives.
void MouseKit::drawCursor() {
    if (!active_ || !graphics_ || level_ != 0 || drawn_) return;
    PlanarVideo video(machine_);
    const auto state = video.save();
    const Rect area = imageRect();
    savedX0_ = (area.x1 >= 0 ? area.x1 : area.x1 - 7) / 8;
    const int lastColumn = (area.x2 - 1 >= 0 ? area.x2 - 1 : area.x2 - 8) / 8;
    savedCols_ = lastColumn - savedX0_ + 1;
    savedY0_ = area.y1;
    savedRows_ = image_.height;
    saved_.assign(static_cast<size_t>(savedCols_ * savedRows_ * 5), 0);
    for (int row = 0; row < savedRows_; ++row) {
        const int y = savedY0_ + row;
        if (y < 0 || y >= PlanarVideo::kHeight) continue;
        for (int col = 0; col < savedCols_; ++col) {
            const int bx = savedX0_ + col;
            if (bx < 0 || bx >= PlanarVideo::kBytesPerRow) continue;
            uint8_t ink = 0, outline = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int ix = bx * 8 + bit - area.x1;
                if (ix < 0 || ix >= image_.width) continue;
                const uint8_t p = image_.at(ix, row);
                if (p == CursorInk) ink |= static_cast<uint8_t>(0x80 >> bit);
                if (p == CursorOutline) outline |= static_cast<uint8_t>(0x80 >> bit);
            }
            const uint8_t mask = ink | outline;
            if (mask == 0) continue;
            const uint16_t offset = PlanarVideo::offsetOf(bx, y);
            const auto under = video.readPlanes(offset);
            uint8_t* slot = &saved_[static_cast<size_t>((row * savedCols_ + col) * 5)];
            std::copy(under.begin(), under.end(), slot);
            slot[4] = mask;
            std::array<uint8_t, 4> planes{};
            for (size_t k = 0; k < 4; ++k) planes[k] = (colour_ >> k) & 1 ? ink : 0;  // outline is colour 0
            video.writePlanes(offset, mask, planes);
        }
    }
    video.restore(state);
    drawn_ = true;
}

void MouseKit::eraseCursor() {
    if (!drawn_) return;
    drawn_ = false;
    if (!graphics_) return;
    PlanarVideo video(machine_);
    const auto state = video.save();
    for (int row = 0; row < savedRows_; ++row) {
        for (int col = 0; col < savedCols_; ++col) {
            const uint8_t* slot = &saved_[static_cast<size_t>((row * savedCols_ + col) * 5)];
            if (slot[4] == 0) continue;
            video.writePlanes(PlanarVideo::offsetOf(savedX0_ + col, savedY0_ + row), slot[4],
                              {slot[0], slot[1], slot[2], slot[3]});
        }
    }
    video.restore(state);
}

}  // namespace platform
