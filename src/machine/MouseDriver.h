#pragma once
#include <cstdint>
#include <deque>
#include <functional>

namespace machine {

// The int 33h mouse driver as the program sees it. The host queues what the real mouse did
// (hostMove, hostButton); the machine applies the queue at its poll points, where the program's
// event handler runs as the driver's interrupt would, never inside a cli section.
class MouseDriver {
public:
    // Event mask bits, as passed to the handler and to fn 0Ch.
    static constexpr std::uint16_t kMoved = 0x01;
    static constexpr std::uint16_t kLeftDown = 0x02;
    static constexpr std::uint16_t kLeftUp = 0x04;
    static constexpr std::uint16_t kRightDown = 0x08;
    static constexpr std::uint16_t kRightUp = 0x10;
    static constexpr std::uint16_t kMiddleDown = 0x20;
    static constexpr std::uint16_t kMiddleUp = 0x40;
    // Button state bits.
    static constexpr std::uint16_t kLeftButton = 0x01;
    static constexpr std::uint16_t kRightButton = 0x02;
    static constexpr std::uint16_t kMiddleButton = 0x04;

    using EventHandler =
        std::function<void(std::uint16_t events, std::uint16_t buttons, std::int16_t x, std::int16_t y)>;

    // An absent driver answers "not installed" to fn 0 and ignores everything else.
    explicit MouseDriver(bool installed = true);

    bool installed() const { return installed_; }
    std::uint16_t buttonCount() const { return installed_ ? 2 : 0; }

    // fn 0: true when a driver is present. Centres the pointer, releases the buttons, sets the
    // limits to the whole 640x480 screen and removes the event handler.
    bool reset();
    // fn 3
    std::int16_t x() const { return x_; }
    std::int16_t y() const { return y_; }
    std::uint16_t buttons() const { return buttons_; }
    // fn 4: moves the pointer within the limits; no event is reported for it.
    void setPosition(std::int16_t x, std::int16_t y);
    // fn 7 / fn 8: the pointer is kept inside lo..hi (swapped if given the wrong way round).
    void setHorizontalLimits(std::int16_t lo, std::int16_t hi);
    void setVerticalLimits(std::int16_t lo, std::int16_t hi);
    // fn 0Ch: the handler is called for the events in mask; mask 0 or an empty handler stops it.
    void setEventHandler(std::uint16_t mask, EventHandler handler);

    // Host side: button 0 left, 1 right, 2 middle. Coordinates are 640x480 screen pixels.
    void hostMove(std::int16_t x, std::int16_t y);
    void hostButton(int button, bool down);

    // Machine side, at a poll point with interrupts enabled: applies the queued host input in
    // order and calls the handler once per change that its mask asks for.
    bool hasPending() const { return !pending_.empty(); }
    void deliverPending();

private:
    struct HostInput {
        bool isMove;
        std::int16_t x, y;  // move
        int button;         // button
        bool down;
    };
    static std::int16_t clampTo(std::int16_t v, std::int16_t lo, std::int16_t hi);
    // One axis's limits, in either order, with the position brought inside them.
    static void setLimits(std::int16_t lo, std::int16_t hi, std::int16_t& min, std::int16_t& max,
                          std::int16_t& position);

    bool installed_;
    std::int16_t x_ = 320, y_ = 240;
    std::int16_t minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 479;
    std::uint16_t buttons_ = 0;
    std::uint16_t mask_ = 0;
    EventHandler handler_;
    std::deque<HostInput> pending_;
};

}  // namespace machine
