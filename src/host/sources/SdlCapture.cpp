#include "host/sources/SdlCapture.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

namespace host {

namespace {
// About a quarter of a second of sound at the highest rates the card offers.
constexpr std::size_t kRingSamples = 16384;
constexpr auto kRetryInterval = std::chrono::seconds(1);
constexpr auto kStatusInterval = std::chrono::milliseconds(250);

// A power of two near 16 ms of sound: small enough that a block reaches the card soon after it
// was heard, large enough that the audio thread (and the sound server) work in few, larger steps.
unsigned bufferSamplesFor(unsigned rate) {
    unsigned samples = 64;
    while (samples < 1024 && samples * 1000 < rate * 16) samples *= 2;
    return samples;
}
}  // namespace

SdlCapture::SdlCapture(std::string deviceName) : name_(std::move(deviceName)), ring_(kRingSamples) {
    sdlReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!sdlReady_) lastError_ = SDL_GetError();
}

SdlCapture::~SdlCapture() {
    close();
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> SdlCapture::deviceNames() {
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

SdlCapture::DeviceList SdlCapture::listDevices() {
    DeviceList list;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        list.error = SDL_GetError();
        return list;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver()) list.driver = driver;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) list.names.emplace_back(name);
    }
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 1) == 0 && name != nullptr) {
        list.defaultName = name;
        SDL_free(name);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return list;
}

void SdlCapture::setWakeUp(std::function<void()> wakeUp) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    wakeUp_ = std::move(wakeUp);
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlCapture::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for the callback to finish
        device_ = 0;
    }
    rate_ = 0;
    ring_.clear();
}

bool SdlCapture::open(unsigned rate) {
    close();
    lastAttempt_ = std::chrono::steady_clock::now();
    if (!sdlReady_) {
        sdlReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!sdlReady_) {
            lastError_ = SDL_GetError();
            return false;
        }
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(bufferSamplesFor(rate));
    want.callback = &SdlCapture::onAudio;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts the device's own format and rate to ours.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 1, &want, &have, 0);
    if (device == 0) {
        lastError_ = SDL_GetError();
        return false;
    }
    device_ = device;
    rate_ = rate;
    bufferSamples_ = have.samples;
    lastError_.clear();
    reportedFailure_ = false;
    lastStatusCheck_ = lastAttempt_;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlCapture::checkDevice(unsigned rate) {
    const auto now = std::chrono::steady_clock::now();
    if (device_ != 0 && rate == rate_) {
        if (now - lastStatusCheck_ < kStatusInterval) return;
        lastStatusCheck_ = now;
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING) return;
        lastError_ = "the device stopped";
        close();
    }
    if (device_ != 0) {  // the card changed its rate
        open(rate);
    } else if (lastAttempt_ == std::chrono::steady_clock::time_point{} ||
               now - lastAttempt_ >= kRetryInterval) {
        open(rate);
    }
    if (device_ == 0 && !reportedFailure_) {
        std::fprintf(stderr, "Audio capture from %s failed: %s; trying again\n",
                     name_.empty() ? "the default device" : ("\"" + name_ + "\"").c_str(),
                     lastError_.c_str());
        reportedFailure_ = true;
    }
}

std::size_t SdlCapture::read(float* out, std::size_t n, unsigned rate) {
    if (rate == 0) return 0;
    checkDevice(rate);
    return ring_.pop(out, n);
}

void SdlCapture::wakeWhenAvailable(std::size_t n) {
    wakeThreshold_.store(n);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Whatever the audio thread queued before it could see the new threshold still counts.
    if (ring_.available() >= n && wakeUp_) wakeUp_();
}

void SDLCALL SdlCapture::onAudio(void* self, Uint8* stream, int len) {
    auto& capture = *static_cast<SdlCapture*>(self);
    capture.ring_.push(reinterpret_cast<const float*>(stream),
                       static_cast<std::size_t>(len) / sizeof(float));
    // Paired with the threshold's store: one side or the other sees the other's write.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (capture.ring_.available() >= capture.wakeThreshold_.load() && capture.wakeUp_) {
        capture.wakeUp_();
    }
}

}  // namespace host
