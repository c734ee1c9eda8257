#pragma once

namespace machine {

// One interrupt request line as a device sees it. The machine wires each device to its line at
// construction; a device never calls the interrupt controller by name.
class IrqLine {
public:
    virtual ~IrqLine() = default;
    // Edge-triggered, as on the ISA bus: each raise() is one request.
    virtual void raise() = 0;
};

}  // namespace machine
