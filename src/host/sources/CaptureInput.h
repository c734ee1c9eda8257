#pragma once
#include <functional>
#include <string>

#include "host/sources/OpenedSource.h"

namespace host {

// The live capture device as the card's input; an empty name is the system's default device.
OpenedSource openCaptureInput(const std::string& deviceName, std::function<void()> wakeUp = {});

}  // namespace host
