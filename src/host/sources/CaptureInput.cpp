#include "host/sources/CaptureInput.h"

#include <algorithm>

#include "host/sources/SdlCapture.h"

namespace host {

OpenedSource openCaptureInput(const std::string& deviceName, std::function<void()> wakeUp) {
    // A named device must exist now; the default one is opened when the card first listens,
    // and tried again while it fails.
    if (!deviceName.empty()) {
        const auto names = SdlCapture::deviceNames();
        if (std::find(names.begin(), names.end(), deviceName) == names.end()) {
            return OpenedSource::failure("no capture device is named \"" + deviceName +
                                         "\" (--list-devices lists them)");
        }
    }
    auto capture = std::make_unique<SdlCapture>(deviceName);
    capture->setWakeUp(std::move(wakeUp));
    return {std::move(capture), {}};
}

}  // namespace host
