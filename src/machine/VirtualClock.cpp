#include "machine/VirtualClock.h"

namespace machine {

void VirtualClock::waitUntil(Nanos deadline) {
    // Time never runs backwards, whatever a caller asks for.
    if (deadline > now_) now_ = deadline;
}

}  // namespace machine
