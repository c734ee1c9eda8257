/*
 * Decides which interrupt request reaches the CPU and with which vector, from three bytes with one
 * bit per line: irr_ (waiting), imr_ (masked) and isr_ (in service). Devices set irr_ through
 * their links, acknowledge() moves the winner to isr_, and an EOI written to the command port
 * clears it there. A slave is consulted when the master is asked, so its request is not copied
 * into the master's irr_.
 */
#include "machine/Pic8259.h"

#include <bit>

namespace machine {

Pic8259::Pic8259(IoBus& bus, std::uint16_t commandPort, std::uint8_t vectorBase, std::uint8_t initialMask)
    : commandPort_(commandPort), vectorBase_(vectorBase), imr_(initialMask) {
    for (int n = 0; n < 8; ++n) {
        links_[static_cast<std::size_t>(n)].pic = this;
        links_[static_cast<std::size_t>(n)].line = n;
    }
    const auto dataPort = static_cast<std::uint16_t>(commandPort + 1);
    ports_ = bus.claim(
        commandPort, dataPort, [this](std::uint16_t port) { return read(port); },
        [this](std::uint16_t port, std::uint8_t value) {
            if (port == commandPort_)
                writeCommand(value);
            else
                writeData(value);
        });
}

void Pic8259::attachSlave(Pic8259& slave, int line) {
    slave_ = &slave;
    cascadeLine_ = line & 7;
}

void Pic8259::request(int line) { irr_ = static_cast<std::uint8_t>(irr_ | 1u << (line & 7)); }

std::uint8_t Pic8259::pendingLines() const {
    std::uint8_t lines = irr_;
    if (slave_ != nullptr && slave_->hasRequest()) lines = static_cast<std::uint8_t>(lines | 1u << cascadeLine_);
    // The mask is applied here and not in request(), so a masked line keeps its waiting bit and
    // can win once it is unmasked. Masking the cascade line holds back the whole slave.
    return static_cast<std::uint8_t>(lines & ~imr_);
}

int Pic8259::winningLine() const {
    const std::uint8_t candidates = pendingLines();
    if (candidates == 0) return -1;
    const int line = std::countr_zero(candidates);
    // A line in service blocks itself and every line of lower priority.
    const unsigned blocking = (2u << line) - 1;
    if ((isr_ & blocking) != 0) return -1;
    return line;
}

bool Pic8259::hasRequest() const { return winningLine() >= 0; }

std::uint8_t Pic8259::acknowledge() {
    const int line = winningLine();
    if (line < 0) return static_cast<std::uint8_t>(vectorBase_ + 7);  // a spurious interrupt
    isr_ = static_cast<std::uint8_t>(isr_ | 1u << line);
    // The master's cascade bit is now in service as well as the slave's own line, so both
    // controllers need an EOI. The vector comes from the slave.
    if (line == cascadeLine_ && slave_ != nullptr && slave_->hasRequest()) return slave_->acknowledge();
    irr_ = static_cast<std::uint8_t>(irr_ & ~(1u << line));
    return static_cast<std::uint8_t>(vectorBase_ + line);
}

std::uint8_t Pic8259::read(std::uint16_t port) const {
    if (port != commandPort_) return imr_;
    return readInService_ ? isr_ : irr_;
}

void Pic8259::writeCommand(std::uint8_t value) {
    if ((value & 0x10) != 0) {  // ICW1: start of initialisation
        // ICW1 clears the mask too, so lines are open until the program writes a new mask after
        // the initialisation words.
        imr_ = 0;
        isr_ = 0;
        irr_ = 0;
        readInService_ = false;
        singleMode_ = (value & 0x02) != 0;
        expectIcw4_ = (value & 0x01) != 0;
        // ICW2 is expected in each case, ICW3 only with a cascade and ICW4 only if announced: 11h
        // gives 3 words, 13h gives 2.
        initWordsLeft_ = 1 + (singleMode_ ? 0 : 1) + (expectIcw4_ ? 1 : 0);
        return;
    }
    if ((value & 0x08) != 0) {  // OCW3
        if ((value & 0x02) != 0) readInService_ = (value & 0x01) != 0;
        return;
    }
    // OCW2: only the EOIs matter here; priority rotation is not used on a PC.
    const unsigned command = value >> 5;
    if (command == 1) {  // non-specific: the highest-priority line in service
        if (isr_ != 0) isr_ = static_cast<std::uint8_t>(isr_ & (isr_ - 1));
    } else if (command == 3) {  // specific
        isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << (value & 7)));
    }
}

void Pic8259::writeData(std::uint8_t value) {
    if (initWordsLeft_ > 0) {
        const int total = 1 + (singleMode_ ? 0 : 1) + (expectIcw4_ ? 1 : 0);
        // Only the first word of the sequence is the vector base. Its low three bits are dropped,
        // as the line number is added there.
        if (initWordsLeft_ == total) vectorBase_ = static_cast<std::uint8_t>(value & 0xF8);  // ICW2
        --initWordsLeft_;  // ICW3 (cascade wiring) and ICW4 (8086 mode) change nothing here
        return;
    }
    imr_ = value;
}

}  // namespace machine
