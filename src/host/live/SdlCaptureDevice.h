#pragma once
#include <SDL_audio.h>

#include <string>

#include "host/live/AlsaErrorsMuted.h"
#include "host/sources/CaptureDevice.h"

namespace host {

// A capture device through SDL: mono floats at the rate asked for, SDL converting the device's
// own format and rate. The audio subsystem is started with the first open that needs it, so a
// sound server that is away at start-up is found once it is back. The capture says in lines of
// its own when the device fails, goes or comes back; while this lives ALSA's lines about it (one
// of its PulseAudio plugin at every attempt while the server is away) are not printed. SDL's
// own line when an ALSA device stops ("ALSA read failed") still is, once.
class SdlCaptureDevice : public CaptureDevice {
public:
    // An empty name means the system's default capture device.
    explicit SdlCaptureDevice(std::string name);
    ~SdlCaptureDevice() override;
    SdlCaptureDevice(const SdlCaptureDevice&) = delete;
    SdlCaptureDevice& operator=(const SdlCaptureDevice&) = delete;

    void deliverTo(Delivery delivery) override { delivery_ = std::move(delivery); }
    Opened open(unsigned rate) override;
    void start(std::uint32_t id) override;
    void close(std::uint32_t id) override;
    bool running(std::uint32_t id) override;
    void hold(std::uint32_t id) override;
    void release(std::uint32_t id) override;

    // The smallest power of two, from 64, that holds 4 ms of sound (64 samples, 6.2 ms, at the
    // tuner's 10309 Hz): a block's last sample waits for the rest of its buffer before SDL hands
    // it over, half a buffer on average, and the sound server hands over in fragments of this
    // size. Under full load on every core the capture still loses nothing.
    static unsigned bufferSamplesFor(unsigned rate);

private:
    static void SDLCALL onAudio(void* self, Uint8* stream, int len);

    AlsaErrorsMuted alsaMuted_;
    std::string name_;
    bool sdlReady_ = false;
    Delivery delivery_;
};

}  // namespace host
