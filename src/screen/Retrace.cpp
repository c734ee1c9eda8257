#include "screen/Retrace.h"

#include "machine/Pc.h"

namespace screen {

namespace {
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
}  // namespace

void WaitRetrace(machine::Pc& machine) {
    while (machine.inb(kInputStatus) & kVerticalRetrace) machine.poll();
    while (!(machine.inb(kInputStatus) & kVerticalRetrace)) machine.poll();
}

}  // namespace screen
