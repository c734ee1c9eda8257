#pragma once
#include "host/InputSpec.h"
#include "host/OpenedSource.h"

namespace host {

// Opens what --input= names: a generator, the demo, an audio file or the capture device.
OpenedSource openSource(const InputSpec& spec);

}  // namespace host
