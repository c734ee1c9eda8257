/*
 * Opens mono float capture devices through SDL and passes each buffer to the delivery function. A
 * device opens paused, so nothing is delivered until start(); the callback then runs on SDL's
 * audio thread, and hold() and release() keep it out in between.
 */
#include "host/live/SdlCaptureDevice.h"

#include <SDL.h>

#include <utility>

namespace host {

SdlCaptureDevice::SdlCaptureDevice(std::string name) : name_(std::move(name)) {
    // A failure here is not reported: open() tries again and returns SDL's error if that fails
    // too.
    sdlReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlCaptureDevice::~SdlCaptureDevice() {
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

unsigned SdlCaptureDevice::bufferSamplesFor(unsigned rate) {
    // At 48000 Hz, 4 ms is 192 samples: 64 and 128 are too few, so 256 is returned. Above 128000
    // Hz the result stays at 1024.
    unsigned samples = 64;
    while (samples < 1024 && samples * 1000 < rate * 4) samples *= 2;
    return samples;
}

CaptureDevice::Opened SdlCaptureDevice::open(unsigned rate) {
    Opened opened;
    if (!sdlReady_) {
        sdlReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!sdlReady_) {
            opened.error = SDL_GetError();
            return opened;
        }
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(bufferSamplesFor(rate));
    want.callback = &SdlCaptureDevice::onAudio;
    // The callback finds its object through this pointer, so the object must outlive the open
    // device.
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts the device's own format and rate to ours. The device
    // opens paused.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 1, &want, &have, 0);
    if (device == 0) {
        opened.error = SDL_GetError();
        return opened;
    }
    opened.id = device;
    opened.bufferSamples = have.samples;
    return opened;
}

void SdlCaptureDevice::start(std::uint32_t id) { SDL_PauseAudioDevice(id, 0); }

void SdlCaptureDevice::close(std::uint32_t id) {
    SDL_CloseAudioDevice(id);  // waits for the callback to finish
}

// A paused device does not count as running either.
bool SdlCaptureDevice::running(std::uint32_t id) { return SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING; }

void SdlCaptureDevice::hold(std::uint32_t id) { SDL_LockAudioDevice(id); }

void SdlCaptureDevice::release(std::uint32_t id) { SDL_UnlockAudioDevice(id); }

void SDLCALL SdlCaptureDevice::onAudio(void* self, Uint8* stream, int len) {
    auto& device = *static_cast<SdlCaptureDevice*>(self);
    if (device.delivery_) {
        // len counts bytes: 256 bytes are 64 samples.
        device.delivery_(reinterpret_cast<const float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
    }
}

}  // namespace host
