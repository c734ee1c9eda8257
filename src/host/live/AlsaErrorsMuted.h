#pragma once
#include "host/base/NonCopyable.h"

namespace host {

// While one of these lives, the ALSA library prints none of its own error lines: through ALSA's
// PulseAudio plugin, each attempt to open a capture device while the sound server is away
// prints "PulseAudio: Unable to connect: Connection refused", and a device whose server went
// away prints its overrun and failed recovery. The capture says what went wrong in one line of
// its own. ALSA keeps one handler for the whole process, so only one of these should live at a
// time. Without ALSA on the system this does nothing.
class AlsaErrorsMuted : NonCopyable {
public:
    AlsaErrorsMuted();
    ~AlsaErrorsMuted();

private:
    void* library_ = nullptr;  // libasound, kept loaded while its handler is ours
};

}  // namespace host
