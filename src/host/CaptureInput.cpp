#include "host/CaptureInput.h"

#include <algorithm>

#include "host/SdlCapture.h"

namespace host {

OpenedSource openCaptureInput(const std::string& deviceName) {
    // A named device must exist now; the default one is opened when the card first listens,
    // and tried again while it fails.
    if (!deviceName.empty()) {
        const auto names = SdlCapture::deviceNames();
        if (std::find(names.begin(), names.end(), deviceName) == names.end()) {
            return OpenedSource::failure("no capture device is named \"" + deviceName +
                                         "\" (--list-devices lists them)");
        }
    }
    return {std::make_unique<SdlCapture>(deviceName), {}};
}

}  // namespace host
