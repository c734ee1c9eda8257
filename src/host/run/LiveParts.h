#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/base/OpenedSource.h"
#include "host/base/Options.h"
#include "host/run/Host.h"
#include "host/sources/CaptureDevice.h"

namespace host {

// Everything of the host that needs SDL: the live window's run, the capture devices and the
// audio drivers. It is built as a module of its own (koravel-live.so) that the program loads
// only when a run asks for one of these, so that a headless run over a file, a tone or the demo
// never maps SDL and the desktop libraries SDL brings with it.
class LiveParts {
public:
    // The run in a window on the wall clock; SDL is shut down when it has ended.
    virtual int runLive(const HostOptions& options, const ProgramMaker& makeProgram) const = 0;
    // A capture device as the card's input (see openCaptureInput).
    virtual OpenedSource openCapture(const std::string& deviceName, std::function<void()> wakeUp,
                                     bool openNow) const = 0;
    virtual CaptureDeviceList captureDevices() const = 0;
    // The audio drivers this SDL was built with.
    virtual std::vector<std::string> audioDrivers() const = 0;
    // Makes SDL use the named driver; false when it has none of that name.
    virtual bool useAudioDriver(const std::string& name) const = 0;

protected:
    ~LiveParts() = default;
};

// The function the module exports, as `const host::LiveParts* koravel_live_parts(int version)`.
// It gives nothing when the module was built for another version of this interface.
inline constexpr const char* kLivePartsEntry = "koravel_live_parts";
inline constexpr int kLivePartsVersion = 1;
using LivePartsEntry = const LiveParts* (*)(int version);

// The module's file name, and where it is looked for: beside the executable (the build tree),
// else in the program's folder under the library folder of the installed tree.
inline constexpr const char* kLiveModuleName = "koravel-live.so";
std::vector<std::string> liveModuleCandidates(const std::string& executable);

// The live parts, built into this program (the tests link them in) or loaded from the module;
// without them, a one-line reason that names the module's file.
struct FoundLiveParts {
    const LiveParts* parts = nullptr;
    std::string error;
};
FoundLiveParts findLiveParts();

}  // namespace host
