#pragma once
#include <vector>

#include "host/live/PresentPacing.h"
#include "host/live/SdlWindow.h"
#include "host/live/ShownPlanes.h"
#include "host/run/Host.h"
#include "machine/TimedDevice.h"
#include "machine/Vga.h"

namespace host {

class SdlLiveClock;

// The interactive run: the window opens when the program enters the graphics mode and closes
// when it leaves it; SDL's events are taken at the machine's poll points, on the program's
// thread, into the mouse driver and the keyboard buffer; the rows of the picture that video
// memory changed are presented at most 60 times a second, when the program waits (see
// PresentPacing). Closing the window is pressing Esc.
class LiveHost : public Host, private machine::TimedDevice {
public:
    static constexpr machine::Nanos kFrameInterval = machine::kSecond / 60;
    static constexpr machine::Nanos kPumpInterval = 5 * machine::kMillisecond;

    explicit LiveHost(HostOptions options);
    ~LiveHost() override;

protected:
    std::unique_ptr<machine::Clock> makeClock() override;
    bool showMode(std::uint8_t mode, std::string& reason) override;
    void starting(machine::Machine& machine) override;
    void ended(machine::Machine& machine) override;

private:
    // TimedDevice: each poll point pumps the events and presents a due picture.
    void advanceTo(machine::Nanos now) override;
    machine::Nanos nextEventAt() const override;

    void takeEvents();
    void takeChangedRows(machine::Nanos now);
    // Before the machine sleeps: true when a picture was shown, which ends the wait.
    bool presentBeforeWait();
    void present(machine::Nanos now);
    void setWindowOpen(bool open);
    // An audio file as the input: the title says when it has ended; a capture device: the title
    // says while it gives no sound. Checked this often.
    void watchForEndOfFile(machine::Machine& machine, machine::Nanos at);
    // A capture device: the title says so while it gives no sound (saidSo: it says so now).
    void watchForNoInput(machine::Machine& machine, machine::Nanos at, bool saidSo);
    static constexpr machine::Nanos kEndOfFileCheck = 100 * machine::kMillisecond;

    SdlWindow window_;
    SdlLiveClock* clock_ = nullptr;  // owned by the machine; nullptr on a virtual clock
    machine::Machine* machine_ = nullptr;
    machine::Vga::Rows changedRows_;  // not yet presented
    ShownPlanes shownPlanes_;
    PresentPacing pacing_{kFrameInterval};
    machine::Nanos lastPump_ = 0;
    std::vector<std::uint32_t> frame_;
};

}  // namespace host
