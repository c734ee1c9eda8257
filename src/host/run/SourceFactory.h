#pragma once
#include <functional>

#include "host/base/InputSpec.h"
#include "host/base/OpenedSource.h"

namespace host {

// Opens what --input= names: a generator, the demo, an audio file or the capture device. A source
// the host paces calls wakeUp (from its own thread) whenever sound the machine waits for has
// arrived; wakeUp must stay callable for as long as the source lives.
// With `deviceNow` a capture device is opened at once, so that a run that cannot go on without
// it (a headless one) fails at once with the reason.
OpenedSource openSource(const InputSpec& spec, std::function<void()> wakeUp = {}, bool deviceNow = false);

}  // namespace host
