#pragma once
#include <SDL_audio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/sources/SampleRing.h"
#include "machine/AudioSource.h"

namespace host {

// The sound card's input from a real capture device through SDL: mono floats at whatever rate
// the card asks for (the device is reopened when the card changes its rate), in small buffers so
// that what is heard reaches the card within a few milliseconds. SDL's audio thread only pushes
// into a lock-free ring and calls the wake-up; the machine's thread does everything else. A
// device that fails or disappears is tried again every second or so.
class SdlCapture : public machine::AudioSource {
public:
    // An empty name means the system's default capture device.
    explicit SdlCapture(std::string deviceName);
    ~SdlCapture() override;
    SdlCapture(const SdlCapture&) = delete;
    SdlCapture& operator=(const SdlCapture&) = delete;

    // The names of the capture devices SDL sees.
    static std::vector<std::string> deviceNames();
    // What --list-devices shows: the devices, the system's default one (empty when SDL cannot
    // tell) and the audio driver in use (empty when none could start, with the reason).
    struct DeviceList {
        std::vector<std::string> names;
        std::string defaultName;
        std::string driver;
        std::string error;
    };
    static DeviceList listDevices();

    // Called from SDL's audio thread whenever samples arrived; must be safe from any thread
    // (the machine's clock's wake()).
    void setWakeUp(std::function<void()> wakeUp);

    // Opens (or reopens) the device at rate now. Returns false with lastError() set.
    bool open(unsigned rate);
    bool isOpen() const { return device_ != 0; }
    unsigned openRate() const { return rate_; }
    // The buffer size asked of the device, in samples.
    unsigned bufferSamples() const { return bufferSamples_; }
    const std::string& lastError() const { return lastError_; }

    std::size_t read(float* out, std::size_t n, unsigned rate) override;
    bool ended() const override { return false; }
    bool hostPaced() const override { return true; }
    // The audio thread wakes the machine only once this many samples are queued.
    void wakeWhenAvailable(std::size_t n) override;

private:
    static void SDLCALL onAudio(void* self, Uint8* stream, int len);
    void close();
    void checkDevice(unsigned rate);

    std::string name_;
    bool sdlReady_ = false;
    SDL_AudioDeviceID device_ = 0;
    unsigned rate_ = 0;
    unsigned bufferSamples_ = 0;
    SampleRing ring_;
    std::function<void()> wakeUp_;  // changed only with the device locked
    std::atomic<std::size_t> wakeThreshold_{1};
    std::string lastError_;
    bool reportedFailure_ = false;
    std::chrono::steady_clock::time_point lastAttempt_{};
    std::chrono::steady_clock::time_point lastStatusCheck_{};
};

}  // namespace host
