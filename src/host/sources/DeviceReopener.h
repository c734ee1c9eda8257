#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/sources/CaptureDevice.h"

namespace host {

// Opens a capture device that failed or went away again, on a thread of its own: a sound
// server that is gone refuses at once, but one that hangs holds an open for half a minute, and
// the machine's thread must go on meanwhile. Attempts are at least `interval` apart, the first
// at once. Devices given up (the lost one, or one opened at a rate no longer wanted) are closed
// on that thread too, before the next attempt, so at most one device ever delivers.
class DeviceReopener {
public:
    using Clock = std::chrono::steady_clock;
    struct Reopened {
        CaptureDevice::Opened opened;
        unsigned rate = 0;
    };

    DeviceReopener(CaptureDevice& device, Clock::duration interval);
    // Waits for an attempt under way; closes a device opened that nobody took.
    ~DeviceReopener();
    // Asks the thread to close what it holds and end, and waits for that at most `bound`: true
    // once it has. False when a call of the device's holds it still (its sound server stopped
    // answering): the thread is left to go on, and this object and the device must then be left
    // alive (never destroyed) for as long as the process runs.
    bool stop(Clock::duration bound);
    DeviceReopener(const DeviceReopener&) = delete;
    DeviceReopener& operator=(const DeviceReopener&) = delete;

    void retire(std::uint32_t id);
    // Try until the device opens at `rate`; a later call changes the rate.
    void want(unsigned rate);
    // The device opened, once. Nothing while the attempts go on.
    std::optional<Reopened> take();
    // Attempts made since the object was built, for tests.
    int attempts() const;

private:
    void run();
    void closeRetired(std::unique_lock<std::mutex>& lock);
    void ensureThread();

    CaptureDevice& device_;
    const Clock::duration interval_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint32_t> retired_;
    unsigned wanted_ = 0;  // 0: nothing wanted
    std::optional<Reopened> result_;
    Clock::time_point lastAttempt_{};
    bool attempted_ = false;
    int attempts_ = 0;
    bool stopping_ = false;
    bool stopped_ = false;  // the thread has closed what it held and ended
    std::thread thread_;    // started with the first request
};

}  // namespace host
