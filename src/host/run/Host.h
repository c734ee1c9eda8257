#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/base/OpenedSource.h"
#include "host/base/Options.h"
#include "host/run/InputClock.h"
#include "host/run/SnapshotPictures.h"
#include "host/settings/SettingsLookup.h"
#include "machine/AudioSource.h"
#include "machine/Clock.h"
#include "machine/DisplaySink.h"

namespace machine {
class Machine;
struct MachineConfig;
class TimedDevice;
}  // namespace machine

namespace host {

struct ScriptParse;

// The program as the host starts it. It is made before the machine runs and lives until the
// machine's exit chain has run, whose steps still use its state; run() is its body, which ends
// when the program returns or terminates.
class HostedProgram {
public:
    virtual ~HostedProgram() = default;
    // Why the program cannot start (an output that cannot be created), or nothing: the host then
    // ends with exit code 2 before the machine runs.
    virtual std::string startFailure() const { return {}; }
    virtual void run() = 0;
    // After the run and its exit chain: puts the last of its outputs out; false when that failed
    // (it has said why).
    virtual bool finish() { return true; }
};

// What the host offers the program it runs.
class HostRun {
public:
    virtual ~HostRun() = default;
    // Where the program's blocks lie in its input.
    virtual InputClock& input() = 0;
    // Ends the run as if Esc had been pressed, and the host's exit code is then 1: an output
    // failed (the caller has said why).
    virtual void failRun() = 0;
    // Ends the run quietly, as the signal would have: the reader of standard output went away.
    virtual void endAsSignalled(int signal) = 0;
};

using ProgramMaker = std::function<std::unique_ptr<HostedProgram>(machine::Machine&, HostRun&)>;
// A program with nothing to keep beyond its body.
using ProgramEntry = std::function<void(machine::Machine&, InputClock&)>;

// What the live and the headless host share: the machine built from the options, the card's
// input, the script's timed inputs, the end of a run after --seconds (or on the script's quit),
// and the --snapshot of the screen at the end.
class Host : public machine::DisplaySink, private HostRun {
public:
    // After an end request the program has this long to quit before it is made to.
    static constexpr machine::Nanos kEndGrace = 3 * machine::kSecond;

    explicit Host(HostOptions options);
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Builds the machine, opens the input, makes the program and runs it on the machine; returns
    // its exit code, or 2 (a script that cannot be used) or 1 (an input that cannot be opened)
    // with a message on standard error.
    int run(const ProgramMaker& makeProgram);
    int run(const ProgramEntry& program);

    // DisplaySink: keeps the last graphics picture before the program leaves the mode, so the
    // snapshot at the end shows what the program showed; then asks showMode().
    bool enterMode(std::uint8_t mode, std::string& reason) final;

protected:
    const HostOptions& options() const { return options_; }
    machine::AudioSource* source() const { return source_.get(); }

    // The host's own clock for the machine, or nothing for the machine's own.
    virtual std::unique_ptr<machine::Clock> makeClock() { return nullptr; }
    // Whatever shows the screen follows a mode set, or refuses it with a reason.
    virtual bool showMode(std::uint8_t mode, std::string& reason) = 0;
    // After the machine is built, before the program starts; and after the program ended.
    virtual void starting(machine::Machine& machine) = 0;
    virtual void ended(machine::Machine&) {}
    // The card's input, opened as the options say; a host running inside another program hands
    // over one it opened itself (an array of samples).
    virtual OpenedSource openInputSource(std::function<void()> wakeUp);

    // Ends the run as if Esc had been pressed; a program that has not ended kEndGrace later is
    // terminated.
    void requestEnd();
    // Writes the screen now; reports a failure on standard error and gives false.
    bool snapshot(const std::string& path);

private:
    // HostRun.
    InputClock& input() override { return inputClock_; }
    void failRun() override;
    void endAsSignalled(int signal) override;
    // The code the run ends with: a failure's, then a signal's, over the program's own.
    int exitCode(int programCode) const;

    // The steps of a run, in order; one that gives false has said why.

    // Keeps pictures only when a snapshot can be asked for; --snapshot's file must be one that
    // can be created.
    bool prepareSnapshots(const ScriptParse& script);
    // On the host's own clock when the run goes live and the host has one.
    std::unique_ptr<machine::Machine> buildMachine(const machine::MachineConfig& config);
    // Opens the input and gives it to the card, held back by the input clock.
    bool openInput(machine::Machine& machine);
    // The script's timed inputs, the end after --seconds and the end on a signal.
    void scheduleEnds(machine::Machine& machine, const ScriptParse& script, machine::TimedDevice& endOnSignal);
    // Makes the program and runs it, then takes the snapshot and finishes the program's outputs;
    // gives the run's exit code.
    int runProgram(machine::Machine& machine, const ProgramMaker& makeProgram);
    // The source goes before the machine does, so its thread never wakes a clock that is gone.
    void tearDown(machine::Machine& machine);

    HostOptions options_;
    bool outputFailed_ = false;
    int endSignal_ = 0;  // the signal that ended the run
    InputClock inputClock_;
    std::unique_ptr<machine::AudioSource> source_;
    machine::Machine* machine_ = nullptr;
    bool programRunning_ = false;
    bool endRequested_ = false;
    SnapshotPictures pictures_;
};

}  // namespace host
