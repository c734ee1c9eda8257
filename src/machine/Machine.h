#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "machine/Clock.h"
#include "machine/DisplaySink.h"
#include "machine/Dma8237.h"
#include "machine/EventSchedule.h"
#include "machine/IoBus.h"
#include "machine/MachineConfig.h"
#include "machine/Pc.h"
#include "machine/Pic8259.h"
#include "machine/Pit8254.h"
#include "machine/SoundCard.h"
#include "machine/TimedDevice.h"
#include "machine/Vga.h"
#include "machine/VideoBios.h"

namespace machine {

// The whole virtual PC: the program's page (Pc) and what only the host and tests reach, the
// construction, the timed devices, the host's schedule and the devices themselves. Wiring (see
// machine/README.md): PIC master 20h/21h + slave A0h/A1h on master line 2; PIT channel 0 on
// IRQ 0; DMA 00h-0Fh, C0h-DEh and the page registers; the sound card on its configured base,
// IRQ and DMA channel; the VGA on 3C0h-3CFh, 3D4h/3D5h and 3DAh, its memory at A000h.
class Machine : public Pc {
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

    // Time and the host. The display (a window, or nothing) is asked before every mode set.
    void setDisplay(DisplaySink* display) { display_ = display; }
    void schedule(Nanos at, std::function<void()> action) { schedule_.schedule(at, std::move(action)); }
    void attach(TimedDevice& device) { devices_.push_back(&device); }
    void detach(TimedDevice& device);

    // Devices, for the host and for tests; the program reaches them through ports only.
    IoBus& bus() { return bus_; }
    // Shows every later port access and CPU access to video memory to the tap (nullptr: none).
    void setTap(Tap* tap) {
        bus_.setTap(tap);
        tap_ = tap;
    }
    SoundCard* soundCard() { return soundCard_.get(); }  // nullptr when no card is fitted
    IrqLine& irqLine(int irq);                           // IRQ 0..15 as a device is wired to it
    DmaChannel& dmaChannel(int channel) { return dma_.channel(channel); }
    Pic8259& masterPic() { return masterPic_; }
    Pic8259& slavePic() { return slavePic_; }
    Dma8237& dma() { return dma_; }
    Pit8254& pit() { return pit_; }
    Vga& vga() { return vga_; }
    VideoBios& videoBios() { return videoBios_; }

private:
    friend class Pc;  // its poll point and sti() are done here
    // A poll point; `ticksAwaited` false when the program's loop has no use for a tick at its own
    // moment on the wall clock (Pc::pollAwaitingDevice).
    void pollPoint(bool ticksAwaited);
    bool service();  // true when a handler or a host event ran
    bool deliverInterrupts();
    // The earliest time a device or a scheduled action is due; the retrace only if it matters,
    // the timer's tick only if it is awaited.
    Nanos nextEventAt(bool retraceMatters, bool tickMatters = true) const;
    void waitForNextEvent(bool ticksAwaited);
    void sleepPastTicks(bool retraceMatters);

    // How long a live poll point may sleep: host input that cannot wake the clock must still
    // be seen soon.
    Nanos liveWaitLimit_ = kNever;
    // After a live wait that slept past timer ticks: until machine time reaches the moment it
    // woke, the poll points deliver those ticks, and the devices fed by the host (the card's
    // captured samples, the window's input) are left where they are, so that nothing that arrived
    // during the sleep is seen at a machine time before a tick it came after.
    Nanos hostHeldUntil_ = 0;
    int deliveryDepth_ = 0;
    Pic8259 masterPic_;
    Pic8259 slavePic_;
    Pit8254 pit_;
    Dma8237 dma_;
    std::unique_ptr<SoundCard> soundCard_;
    EventSchedule schedule_;
    std::vector<TimedDevice*> devices_;
};

}  // namespace machine
