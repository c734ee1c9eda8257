#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "host/sources/CaptureDevice.h"
#include "host/sources/DeviceReopener.h"
#include "host/sources/SampleRing.h"
#include "machine/AudioSource.h"

namespace host {

// How long a running device may go unchecked, and how far apart attempts to open one that is
// away are.
struct CaptureTiming {
    std::chrono::steady_clock::duration statusInterval = std::chrono::milliseconds(250);
    std::chrono::steady_clock::duration retryInterval = std::chrono::seconds(1);
};

// The sound card's input from a capture device: mono floats at whatever rate the card asks for
// (the device is reopened when the card changes its rate), in small buffers so that what is
// heard reaches the card within a few milliseconds. The device's thread only pushes into a
// lock-free ring and calls the wake-up; the machine's thread does everything else.
//
// A device that fails to open or goes away (its sound server stopped) is tried again in the
// background, at most once a second, and meanwhile paces nothing: the card takes its samples on
// its own crystal and hears silence, so the program runs on as usual. It is back once a device
// opened again has delivered sound. One line on standard error says that the device is lost and
// one that it is back. A device that delivered and then nothing for a second (its server stopped
// answering) is lost too; and the end never waits for a close its server holds.
class LiveCapture : public machine::AudioSource {
public:
    // `what` names the device in messages: "the default device" or "\"NAME\"".
    LiveCapture(std::unique_ptr<CaptureDevice> device, std::string what, CaptureTiming timing = {});
    ~LiveCapture() override;
    LiveCapture(const LiveCapture&) = delete;
    LiveCapture& operator=(const LiveCapture&) = delete;

    // Called from the device's thread whenever samples arrived; must be safe from any thread
    // (the machine's clock's wake()).
    void setWakeUp(std::function<void()> wakeUp);

    // Opens (or reopens) the device at rate now, on this thread. Returns false with lastError()
    // set.
    bool open(unsigned rate);
    bool isOpen() const { return id_ != 0; }
    unsigned openRate() const { return rate_; }
    // The buffer size the device works in, in samples.
    unsigned bufferSamples() const { return bufferSamples_; }
    const std::string& lastError() const { return lastError_; }
    // The device failed or went away, and no device opened since has delivered sound yet.
    bool away() const { return away_; }
    // Whether a capture of this process ended while its device's sound server held a close (or
    // an open): the device is left open to the end of the process, and nothing may tear down
    // the sound library under it, which would wait on that server too.
    static bool leftDevicesBehind();

    std::size_t read(float* out, std::size_t n, unsigned rate) override;
    // Opens the device at `rate` (or reopens it at a new one), so that it is flowing by the time
    // the card listens; a read at the rate does the same.
    void start(unsigned rate) override;
    bool ended() const override { return false; }
    // While the device is away: "no sound from the default device: REASON".
    std::string unavailable() const override { return away_ ? unavailable_ : std::string(); }
    // Only while the device is there: the host paces what it delivers.
    bool hostPaced() const override { return !away_; }
    // The device's thread wakes the machine only once this many samples are queued.
    void wakeWhenAvailable(std::size_t n) override;

private:
    void onSamples(const float* samples, std::size_t n);
    void keepDevice(unsigned rate);
    void close();
    void checkRunning();
    void goAway(bool wasOpen);
    void takeReopened();
    void comeBack();

    std::unique_ptr<CaptureDevice> device_;
    std::string what_;
    std::string unavailable_;  // why, as it was when the device went away
    CaptureTiming timing_;
    std::uint32_t id_ = 0;
    unsigned rate_ = 0;
    unsigned wantedRate_ = 0;
    unsigned bufferSamples_ = 0;
    SampleRing ring_;
    std::function<void()> wakeUp_;  // set before the device first opens
    std::atomic<std::size_t> wakeThreshold_{1};
    std::string lastError_;
    bool away_ = false;
    bool everOpen_ = false;
    std::chrono::steady_clock::time_point lastStatusCheck_{};
    // What the device's thread reaches besides the ring: whom it delivers to (nobody once the
    // capture is gone) and when it last did, in steady-clock ticks (0: not since it started).
    struct Delivered {
        std::atomic<LiveCapture*> to{nullptr};
        std::atomic<std::int64_t> lastAt{0};
    };
    std::unique_ptr<Delivered> delivered_ = std::make_unique<Delivered>();
    std::unique_ptr<DeviceReopener> reopener_;  // last: its thread stops before the rest goes
};

}  // namespace host
