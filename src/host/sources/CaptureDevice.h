#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// A capture device as the live capture uses it: SDL's (SdlCaptureDevice), or a stand-in in
// tests. Samples are mono floats; the device's own thread hands them to the delivery function.
// open() may take long (a sound server that does not answer), and may be called from a helper
// thread; the capture never calls two of these at once.
class CaptureDevice {
public:
    using Delivery = std::function<void(const float* samples, std::size_t n)>;
    struct Opened {
        std::uint32_t id = 0;  // 0: it did not open, and error says why
        unsigned bufferSamples = 0;
        std::string error;
    };

    virtual ~CaptureDevice() = default;
    // Set once, before the first open.
    virtual void deliverTo(Delivery delivery) = 0;
    // Opens the device at `rate`, stopped: nothing is delivered before start().
    virtual Opened open(unsigned rate) = 0;
    virtual void start(std::uint32_t id) = 0;
    // Once this returns, the device delivers nothing more.
    virtual void close(std::uint32_t id) = 0;
    // False once the device has stopped of itself (unplugged, or its sound server went away).
    virtual bool running(std::uint32_t id) = 0;
    // Between these the device's thread is not delivering.
    virtual void hold(std::uint32_t id) = 0;
    virtual void release(std::uint32_t id) = 0;
};

// The capture devices as --list-devices shows them: their names, the system's default one
// (empty when it cannot be told) and the audio driver in use (empty when none could start, and
// error says why).
struct CaptureDeviceList {
    std::vector<std::string> names;
    std::string defaultName;
    std::string driver;
    std::string error;
};

}  // namespace host
