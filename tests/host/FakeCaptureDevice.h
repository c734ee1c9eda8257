#pragma once
// A capture device for tests: it opens while its "server" is up, stops when told, and delivers
// what the test hands it, on the test's thread as a device's own thread would. An open can be
// made to hang until the test lets it go.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "host/sources/CaptureDevice.h"

namespace host::test {

class FakeCaptureDevice : public CaptureDevice {
public:
    void deliverTo(Delivery delivery) override { delivery_ = std::move(delivery); }
    Opened open(unsigned rate) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ++opens;
        lastRate = rate;
        if (hangOpens) {
            openHanging = true;
            // Bounded, so that a capture that waited for it ends the test instead of hanging it.
            released_.wait_for(lock, std::chrono::seconds(3), [this] { return !hangOpens; });
            openHanging = false;
        }
        if (!serverUp) return {0, 0, "Connection refused"};
        return {nextId++, 256, {}};
    }
    void start(std::uint32_t id) override { started = id; }
    void close(std::uint32_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        closed.push_back(id);
        if (started == id) started = 0;
    }
    bool running(std::uint32_t id) override { return id == started && serverUp; }
    void hold(std::uint32_t) override {}
    void release(std::uint32_t) override {}

    // The device's thread hands over n samples of value v, if a started device is there.
    void deliver(std::size_t n, float v) {
        if (started == 0 || !serverUp) return;
        const std::vector<float> samples(n, v);
        delivery_(samples.data(), n);
    }
    void letOpensGo() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hangOpens = false;
        }
        released_.notify_all();
    }
    std::vector<std::uint32_t> closedIds() {
        std::lock_guard<std::mutex> lock(mutex_);
        return closed;
    }

    std::atomic<bool> serverUp{true};
    std::atomic<bool> hangOpens{false};
    std::atomic<bool> openHanging{false};
    std::atomic<int> opens{0};
    std::atomic<unsigned> lastRate{0};
    std::atomic<std::uint32_t> started{0};

private:
    std::mutex mutex_;
    std::condition_variable released_;
    Delivery delivery_;
    std::uint32_t nextId = 1;
    std::vector<std::uint32_t> closed;
};

// Calls `step` until `done` holds, at most for `limit`; says whether it came.
template <typename Step, typename Done>
bool keepUntil(Step step, Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace host::test
