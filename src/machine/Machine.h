#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "machine/Bios.h"
#include "machine/Clock.h"
#include "machine/DisplaySink.h"
#include "machine/Dma8237.h"
#include "machine/Dos.h"
#include "machine/EventSchedule.h"
#include "machine/InterruptVectors.h"
#include "machine/IoBus.h"
#include "machine/MachineConfig.h"
#include "machine/Memory.h"
#include "machine/MouseDriver.h"
#include "machine/Pic8259.h"
#include "machine/Pit8254.h"
#include "machine/SoundCard.h"
#include "machine/TimedDevice.h"
#include "machine/Vga.h"
#include "machine/VideoBios.h"

namespace machine {

// The virtual PC as the program sees it: everything it may touch is on this page. Wiring (see
// machine/README.md): PIC master 20h/21h + slave A0h/A1h on master line 2; PIT channel 0 on
// IRQ 0; DMA 00h-0Fh, C0h-DEh and the page registers; the sound card on its configured base,
// IRQ and DMA channel; the VGA on 3C0h-3CFh, 3D4h/3D5h and 3DAh, its memory at A000h.
class Machine {
public:
    explicit Machine(const MachineConfig& config = {});
    // On a clock of the host's own, which host input wakes (config.clock is then ignored): a
    // live machine waits for its next event however far off, as no input goes unnoticed.
    Machine(const MachineConfig& config, std::unique_ptr<Clock> clock);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    ~Machine();

    // Runs the program until it returns (exit code 0) or terminates, then the exit chain.
    int run(const std::function<void()>& program);

    // Ports.
    std::uint8_t inb(std::uint16_t port) {
        if (port == Vga::kInputStatus1) retraceWatched_ = true;
        return bus_.inb(port);
    }
    void outb(std::uint16_t port, std::uint8_t value) { bus_.outb(port, value); }
    void outw(std::uint16_t port, std::uint16_t value) { bus_.outw(port, value); }

    // Interrupts: delivered only at poll points and on sti(), never while disabled.
    void cli() { interruptsEnabled_ = false; }
    void sti();
    bool interruptsEnabled() const { return interruptsEnabled_; }
    InterruptHandler getVector(std::uint8_t vector) const { return vectors_.get(vector); }
    void setVector(std::uint8_t vector, InterruptHandler handler);

    // The CPU relax of every wait loop: devices catch up, pending interrupts and due host events
    // are delivered. If none were, the machine waits for its next event (live: at most about
    // 1 ms, or until the host wakes it) and delivers what that brought.
    void poll();

    // Conventional memory.
    std::uint8_t peekb(std::uint16_t seg, std::uint16_t off) const { return memory_.peekb(seg, off); }
    std::uint16_t peekw(std::uint16_t seg, std::uint16_t off) const { return memory_.peekw(seg, off); }
    std::uint32_t peekd(std::uint16_t seg, std::uint16_t off) const { return memory_.peekd(seg, off); }
    void pokeb(std::uint16_t seg, std::uint16_t off, std::uint8_t v) { memory_.pokeb(seg, off, v); }
    void pokew(std::uint16_t seg, std::uint16_t off, std::uint16_t v) { memory_.pokew(seg, off, v); }
    void poked(std::uint16_t seg, std::uint16_t off, std::uint32_t v) { memory_.poked(seg, off, v); }
    Memory& memory() { return memory_; }

    // Video memory at A000:offset, through the graphics controller (a read loads the latches).
    std::uint8_t readVideo(std::uint16_t offset) { return vga_.readMemory(offset); }
    void writeVideo(std::uint16_t offset, std::uint8_t value) { vga_.writeMemory(offset, value); }
    // int 10h. A mode set that the display refuses changes nothing; videoError() tells why.
    void int10(VideoBiosRegisters& regs, std::span<std::uint8_t> esDx = {});
    const std::string& videoError() const { return videoError_; }

    // Services: DOS (int 21h, 2Fh, the heap, terminate and the exit chain), the BIOS (tick
    // counter, int 16h keyboard), the int 33h mouse driver.
    Dos& dos() { return dos_; }
    Bios& bios() { return bios_; }
    MouseDriver& mouse() { return mouse_; }

    // Time and the host. The display (a window, or nothing) is asked before every mode set.
    void setDisplay(DisplaySink* display) { display_ = display; }
    Clock& clock() { return *clock_; }
    void schedule(Nanos at, std::function<void()> action) { schedule_.schedule(at, std::move(action)); }
    void attach(TimedDevice& device) { devices_.push_back(&device); }
    void detach(TimedDevice& device);

    // Devices, for the host and for tests; the program reaches them through ports only.
    IoBus& bus() { return bus_; }
    SoundCard* soundCard() { return soundCard_.get(); }  // nullptr when no card is fitted
    IrqLine& irqLine(int irq);                            // IRQ 0..15 as a device is wired to it
    DmaChannel& dmaChannel(int channel) { return dma_.channel(channel); }
    Pic8259& masterPic() { return masterPic_; }
    Pic8259& slavePic() { return slavePic_; }
    Dma8237& dma() { return dma_; }
    Pit8254& pit() { return pit_; }
    Vga& vga() { return vga_; }
    VideoBios& videoBios() { return videoBios_; }

private:
    bool service();  // true when a handler or a host event ran
    bool deliverInterrupts();
    // The earliest time a device or a scheduled action is due; the retrace only if it matters.
    Nanos nextEventAt(bool retraceMatters) const;
    void waitForNextEvent();

    std::unique_ptr<Clock> clock_;
    // How long a live poll point may sleep: host input that cannot wake the clock must still
    // be seen soon.
    Nanos liveWaitLimit_ = kNever;
    // The program read the retrace status since its last poll point. Only then does a live
    // machine wake for the retrace: a program waiting for keys or sound does not look at it.
    bool retraceWatched_ = false;
    IoBus bus_;
    Memory memory_;
    InterruptVectors vectors_;
    bool interruptsEnabled_ = true;
    int deliveryDepth_ = 0;
    Pic8259 masterPic_;
    Pic8259 slavePic_;
    Pit8254 pit_;
    Dma8237 dma_;
    Bios bios_;
    Dos dos_;
    MouseDriver mouse_;
    std::unique_ptr<SoundCard> soundCard_;
    Vga vga_;
    VideoBios videoBios_;
    DisplaySink* display_ = nullptr;
    std::string videoError_;
    EventSchedule schedule_;
    std::vector<TimedDevice*> devices_;
};

}  // namespace machine
