#pragma once
#include "machine/Clock.h"

namespace machine {

// A device whose state changes with time on its own (a timer, a transfer, the retrace). The
// machine brings every such device up to date at each poll point and asks when it next changes,
// which is how the virtual clock knows where to jump.
class TimedDevice {
public:
    virtual ~TimedDevice() = default;
    virtual void advanceTo(Nanos now) = 0;
    virtual Nanos nextEventAt() const = 0;
};

}  // namespace machine
