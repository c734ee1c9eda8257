#pragma once
#include <functional>

#include "host/sources/InputSpec.h"
#include "host/sources/OpenedSource.h"

namespace host {

// Opens what --input= names: a generator, the demo, an audio file or the capture device. A source
// the host paces calls wakeUp (from its own thread) whenever sound the machine waits for has
// arrived; wakeUp must stay callable for as long as the source lives.
OpenedSource openSource(const InputSpec& spec, std::function<void()> wakeUp = {});

}  // namespace host
