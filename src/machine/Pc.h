#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "machine/Bios.h"
#include "machine/Clock.h"
#include "machine/Dos.h"
#include "machine/InterruptVectors.h"
#include "machine/IoBus.h"
#include "machine/Memory.h"
#include "machine/MouseDriver.h"
#include "machine/Tap.h"
#include "machine/Vga.h"
#include "machine/VideoBios.h"

namespace machine {

class DisplaySink;
class Machine;
struct MachineConfig;

// The virtual PC as the program sees it: ports, the CPU's interrupt flag and vectors, poll
// points, machine time, conventional and video memory, and the BIOS, DOS and mouse services.
// The program holds a Pc& and includes only this page. Construction, the host's side and the
// devices behind the ports are on Machine (machine/Machine.h), the one class that is a Pc.
//
// Ports and memory forward inline to the bus, the memory and the VGA: this page costs nothing
// on the paths every drawing and every wait loop takes.
class Pc {
public:
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // Ports.
    std::uint8_t inb(std::uint16_t port) { return bus_.inb(port); }
    void outb(std::uint16_t port, std::uint8_t value) { bus_.outb(port, value); }
    // The VGA's two index/data pairs, which drawing code sets before nearly every byte it paints,
    // are written inline when their OUT would reach the card's claim whole anyway: the same time,
    // count and registers as through the bus, without a call through a handler.
    void outw(std::uint16_t port, std::uint16_t value) {
        if (port == Vga::kGraphicsIndex && bus_.wordGoesWholeTo(port, vga_.graphicsPorts())) [[likely]] {
            bus_.spendWordAccess();
            vga_.writeGraphicsWord(value);
            return;
        }
        if (port == Vga::kSequencerIndex && bus_.wordGoesWholeTo(port, vga_.sequencerPorts())) [[likely]] {
            bus_.spendWordAccess();
            vga_.writeSequencerWord(value);
            return;
        }
        bus_.outw(port, value);
    }

    // Interrupts: delivered only at poll points and on sti(), never while disabled.
    void cli() { interruptsEnabled_ = false; }
    void sti();
    bool interruptsEnabled() const { return interruptsEnabled_; }
    InterruptHandler getVector(std::uint8_t vector) const { return vectors_.get(vector); }
    void setVector(std::uint8_t vector, InterruptHandler handler) { vectors_.set(vector, std::move(handler)); }

    // The CPU relax of every wait loop: devices catch up, pending interrupts and due host events
    // are delivered. If none were, the machine waits for its next event (live: at most about
    // 1 ms, or until the host wakes it) and delivers what that brought.
    void poll();
    // The poll point of a loop that waits for a device's interrupt (a capture block's end) and
    // looks at nothing the timer's interrupt changes, as a program that halts until the card's
    // interrupt would. Every tick is still delivered at its own machine time, in order, before
    // anything that came later; a live machine merely need not wake for it on the wall clock, and
    // delivers it when it wakes for something else.
    void pollAwaitingDevice();

    // Machine time.
    Clock& clock() { return *clock_; }

    // Conventional memory.
    std::uint8_t peekb(std::uint16_t seg, std::uint16_t off) const { return memory_.peekb(seg, off); }
    std::uint16_t peekw(std::uint16_t seg, std::uint16_t off) const { return memory_.peekw(seg, off); }
    std::uint32_t peekd(std::uint16_t seg, std::uint16_t off) const { return memory_.peekd(seg, off); }
    void pokeb(std::uint16_t seg, std::uint16_t off, std::uint8_t v) { memory_.pokeb(seg, off, v); }
    void pokew(std::uint16_t seg, std::uint16_t off, std::uint16_t v) { memory_.pokew(seg, off, v); }
    void poked(std::uint16_t seg, std::uint16_t off, std::uint32_t v) { memory_.poked(seg, off, v); }
    Memory& memory() { return memory_; }

    // Video memory at A000:offset, through the graphics controller (a read loads the latches).
    // The tap is asked here, at the CPU's access, so the card's own loops carry no test for it.
    // A tapped access takes a way of its own, out of line: the untapped one is the card's alone
    // after a test of one pointer, and stays small enough to inline into drawing loops.
    std::uint8_t readVideo(std::uint16_t offset) {
        if (tap_) [[unlikely]]
            return tappedReadVideo(offset);
        return vga_.readMemory(offset);
    }
    void writeVideo(std::uint16_t offset, std::uint8_t value) {
        if (tap_) [[unlikely]]
            return tappedWriteVideo(offset, value);
        vga_.writeMemory(offset, value);
    }
    // count writes of value at A000:offset and on, as writeVideo() makes them one after another:
    // with no tap to see them one by one, the card makes them all at once.
    void writeVideoRun(std::uint16_t offset, std::size_t count, std::uint8_t value) {
        if (tap_) [[unlikely]]
            return writeVideoByteByByte(offset, count, value);
        vga_.writeRun(offset, count, value);
    }
    // For each byte from offset on, as the program paints a row of one colour with set/reset:
    // a 16-bit OUT of bitMasks[i] to the bit mask, a read unless that mask is FFh, and a write
    // of FFh. When nothing would see the single accesses (no tap, the card's claim takes the
    // OUTs whole) and the card paints one colour, the card does the whole run at once, with the
    // same time spent OUT by OUT; otherwise the accesses are made one by one.
    void paintRun(std::uint16_t offset, std::span<const std::uint8_t> bitMasks) {
        if (!tap_ && bus_.wordGoesWholeTo(Vga::kGraphicsIndex, vga_.graphicsPorts()) && vga_.paintsOneColour())
            [[likely]] {
            bus_.spendWordAccesses(bitMasks.size());
            vga_.paintRun(offset, bitMasks);
            return;
        }
        paintRunByteByByte(offset, bitMasks);
    }
    // int 10h. A mode set that the display refuses changes nothing; videoError() tells why.
    void int10(VideoBiosRegisters& regs, std::span<std::uint8_t> esDx = {});
    const std::string& videoError() const { return videoError_; }

    // Services: DOS (int 21h, 2Fh, the heap, terminate and the exit chain), the BIOS (tick
    // counter, int 16h keyboard), the int 33h mouse driver.
    Dos& dos() { return dos_; }
    Bios& bios() { return bios_; }
    MouseDriver& mouse() { return mouse_; }

private:
    // Only a Machine is a Pc: the poll point and interrupt delivery are the machine's work (its
    // interrupt controllers, timed devices and the host's schedule), done in Machine.cpp.
    friend class Machine;
    Pc(const MachineConfig& config, std::unique_ptr<Clock> clock);
    ~Pc();
    Machine& machine();
    [[gnu::cold]] std::uint8_t tappedReadVideo(std::uint16_t offset);
    [[gnu::cold]] void tappedWriteVideo(std::uint16_t offset, std::uint8_t value);
    [[gnu::cold]] void writeVideoByteByByte(std::uint16_t offset, std::size_t count, std::uint8_t value);
    [[gnu::cold]] void paintRunByteByByte(std::uint16_t offset, std::span<const std::uint8_t> bitMasks);

    std::unique_ptr<Clock> clock_;
    IoBus bus_;
    Memory memory_;
    InterruptVectors vectors_;
    bool interruptsEnabled_ = true;
    Bios bios_;
    Dos dos_;
    MouseDriver mouse_;
    // On video memory (the bus holds its own), beside the card so that a drawing loop's test of
    // it finds the cache line the card's memory path has loaded.
    Tap* tap_ = nullptr;
    Vga vga_;
    VideoBios videoBios_;
    DisplaySink* display_ = nullptr;
    std::string videoError_;
};

}  // namespace machine
