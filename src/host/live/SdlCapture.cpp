/*
 * Hands a named SDL capture device to the live capture and asks SDL which capture devices exist.
 * Each query starts the audio subsystem for itself and quits it once after a successful start; SDL
 * counts the starts, so a capture that is already running keeps its subsystem.
 */
#include "host/live/SdlCapture.h"

#include <SDL.h>

#include <memory>

#include "host/live/SdlCaptureDevice.h"

namespace host {

SdlCapture::SdlCapture(const std::string& deviceName)
    : LiveCapture(std::make_unique<SdlCaptureDevice>(deviceName),
                  deviceName.empty() ? "the default device" : "\"" + deviceName + "\"") {}

std::vector<std::string> SdlCapture::deviceNames() {
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        // A device without a name is skipped, and a count of -1 (SDL cannot list them) runs no
        // loop.
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

CaptureDeviceList SdlCapture::listDevices() {
    CaptureDeviceList list;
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
        // SDL allocated this string for the caller, so it is freed once copied.
        SDL_free(name);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return list;
}

}  // namespace host
