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
    // What --list-devices shows: the devices, the system's default one (empty when SDL cannot
    // tell) and the audio driver in use (empty when none could start, with the reason).
    struct DeviceList {
        std::vector<std::string> names;
        std::string defaultName;
        std::string driver;
        std::string error;
    };
    static DeviceList listDevices();
};

}  // namespace host
