#pragma once
#include <string>
#include <vector>

#include "host/sources/LiveCapture.h"

namespace host {

// The live capture (LiveCapture) from a capture device that SDL opens, and what SDL tells about
// the devices there are.
class SdlCapture : public LiveCapture {
public:
    // An empty name means the system's default capture device.
    explicit SdlCapture(const std::string& deviceName);

    // The names of the capture devices SDL sees.
    static std::vector<std::string> deviceNames();
    // What --list-devices shows, as SDL tells it.
    static CaptureDeviceList listDevices();
};

}  // namespace host
