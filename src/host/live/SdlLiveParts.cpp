// The live parts of the host as the module koravel-live.so gives them to the program.
#include <SDL.h>

#include "host/live/CaptureInput.h"
#include "host/live/LiveHost.h"
#include "host/live/SdlCapture.h"
#include "host/run/LiveParts.h"
#include "host/sources/LiveCapture.h"

namespace host {

namespace {

class SdlLiveParts final : public LiveParts {
public:
    int runLive(const HostOptions& options, const ProgramMaker& makeProgram) const override {
        const int code = LiveHost(options).run(makeProgram);
        // Everything SDL started for the run goes, its connections to the desktop too; but not
        // under a capture device whose sound server stopped answering, whose close would wait
        // for it: the process's end takes it all.
        if (!LiveCapture::leftDevicesBehind()) SDL_Quit();
        return code;
    }

    OpenedSource openCapture(const std::string& deviceName, std::function<void()> wakeUp, bool openNow) const override {
        return openCaptureInput(deviceName, std::move(wakeUp), openNow);
    }

    CaptureDeviceList captureDevices() const override { return SdlCapture::listDevices(); }

    std::vector<std::string> audioDrivers() const override {
        std::vector<std::string> names;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) names.emplace_back(SDL_GetAudioDriver(i));
        return names;
    }

    bool useAudioDriver(const std::string& name) const override {
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            if (name == SDL_GetAudioDriver(i)) {
                SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
                return true;
            }
        }
        return false;
    }
};

}  // namespace

}  // namespace host

extern "C" __attribute__((visibility("default"))) const host::LiveParts* koravel_live_parts(int version) {
    if (version != host::kLivePartsVersion) return nullptr;
    // Ctrl+C, a termination request or a closed terminal end the run as Esc does: the host
    // watches for them itself, and SDL must not take them over when it starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    static const host::SdlLiveParts parts;
    return &parts;
}
