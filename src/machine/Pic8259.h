#pragma once
#include <array>
#include <cstdint>

#include "machine/IoBus.h"
#include "machine/IrqLine.h"

namespace machine {

// One 8259A interrupt controller. On the AT there are two: the master at 20h/21h (IRQ 0-7,
// vectors 08h-0Fh) and the slave at A0h/A1h (IRQ 8-15, vectors 70h-77h), whose output drives the
// master's line 2. Priority is fixed, line 0 highest. A request waits while its line is masked
// (port +1 holds the mask and reads it back) and while its line or a higher-priority one is in
// service; the handler ends the service with an EOI (20h to port +0). Requests are edges: a second
// request on a line that is still waiting is the same request.
class Pic8259 {
public:
    static constexpr std::uint8_t kNonSpecificEoi = 0x20;

    Pic8259(IoBus& bus, std::uint16_t commandPort, std::uint8_t vectorBase, std::uint8_t initialMask);
    Pic8259(const Pic8259&) = delete;
    Pic8259& operator=(const Pic8259&) = delete;

    // Cascades `slave` into `line` of this controller: the slave's request shows up there.
    void attachSlave(Pic8259& slave, int line);

    // The link a device on line 0..7 is wired to.
    IrqLine& line(int n) { return links_[static_cast<std::size_t>(n & 7)]; }
    void request(int line);

    // True when a request would reach the CPU now (ignoring the CPU's interrupt flag).
    bool hasRequest() const;
    // The CPU's acknowledge: puts the winning line in service and gives its vector. Call only
    // when hasRequest() holds.
    std::uint8_t acknowledge();

    std::uint8_t mask() const { return imr_; }
    std::uint8_t requests() const { return irr_; }
    std::uint8_t inService() const { return isr_; }

private:
    class Link : public IrqLine {
    public:
        void raise() override { pic->request(line); }
        Pic8259* pic = nullptr;
        int line = 0;
    };

    std::uint8_t read(std::uint16_t port) const;
    void writeCommand(std::uint8_t value);
    void writeData(std::uint8_t value);
    std::uint8_t pendingLines() const;
    int winningLine() const;

    std::uint16_t commandPort_;
    std::uint8_t vectorBase_;
    std::uint8_t irr_ = 0;
    std::uint8_t imr_;
    std::uint8_t isr_ = 0;
    bool readInService_ = false;  // OCW3 selects what port +0 reads: IRR (default) or ISR
    int initWordsLeft_ = 0;       // ICW2..ICW4 still expected on port +1 after an ICW1
    bool expectIcw4_ = false;
    bool singleMode_ = false;
    Pic8259* slave_ = nullptr;
    int cascadeLine_ = -1;
    std::array<Link, 8> links_;
    PortClaim ports_;
};

}  // namespace machine
