#include "host/CaptureInput.h"

namespace host {

OpenedSource openCaptureInput(const std::string& deviceName) {
    const std::string what =
        deviceName.empty() ? "the default capture device" : "capture device \"" + deviceName + "\"";
    return OpenedSource::failure(
        "cannot open " + what +
        ": live capture is not available in this build (use --input=demo, tone:FREQ, silence or "
        "an audio file)");
}

}  // namespace host
