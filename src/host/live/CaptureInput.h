#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/base/OpenedSource.h"

namespace host {

// Which capture device a --input=device:NAME means: the one whose name is NAME without regard to
// case, else the only one whose name holds NAME so. Gives the device's full name, or no name and
// the reason.
struct DeviceChoice {
    std::string name;
    std::string error;
};
DeviceChoice chooseCaptureDevice(const std::vector<std::string>& names, const std::string& wanted);

// The live capture device as the card's input; an empty name is the system's default device.
// A named device is chosen as above and said on standard error. With `openNow` the device must
// open at once, or there is no source and the reason.
OpenedSource openCaptureInput(const std::string& deviceName, std::function<void()> wakeUp = {}, bool openNow = false);

}  // namespace host
