#include "host/run/Host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "host/base/ExecutablePath.h"
#include "host/base/FifoWait.h"
#include "host/base/Messages.h"
#include "host/outputs/OutputCheck.h"
#include "host/run/NamedFiles.h"
#include "host/run/ScreenImage.h"
#include "host/run/SignalWatch.h"
#include "host/run/SourceFactory.h"
#include "host/script/Script.h"
#include "host/script/ScriptRunner.h"
#include "host/settings/SettingsLookup.h"
#include "host/settings/SettingsReport.h"
#include "machine/KeyCodes.h"
#include "machine/Machine.h"
#include "machine/TimedDevice.h"

namespace host {

namespace {

// Looks at every poll point whether a signal asked the run to end.
class EndOnSignal : public machine::TimedDevice {
public:
    explicit EndOnSignal(std::function<void(int)> end) : end_(std::move(end)) {}
    void advanceTo(machine::Nanos) override {
        const int signal = SignalWatch::caught();
        if (signal != 0 && !seen_) {
            seen_ = true;
            end_(signal);
        }
    }
    machine::Nanos nextEventAt() const override { return machine::kNever; }

private:
    std::function<void(int)> end_;
    bool seen_ = false;
};

// What the machine's DOS environment holds: the card as its jumpers are set, as a DOS user's
// start-up files would say it, and nothing of the host's.
std::map<std::string, std::string> virtualEnvironment(const machine::SoundCardConfig& card) {
    std::map<std::string, std::string> environment;
    if (!card.present) return environment;
    char blaster[64];
    std::snprintf(blaster, sizeof blaster, "A%X I%u D%u", static_cast<unsigned>(card.basePort),
                  static_cast<unsigned>(card.irq), static_cast<unsigned>(card.dmaChannel));
    environment["BLASTER"] = blaster;
    return environment;
}

// Marks the program as running for as long as it is on the stack, however it leaves.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};
}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() = default;

int Host::run(const ProgramEntry& program) {
    class Body : public HostedProgram {
    public:
        Body(const ProgramEntry& entry, machine::Machine& m, InputClock& input)
            : entry_(entry), machine_(m), input_(input) {}
        void run() override { entry_(machine_, input_); }

    private:
        const ProgramEntry& entry_;
        machine::Machine& machine_;
        InputClock& input_;
    };
    return run(ProgramMaker(
        [&program](machine::Machine& m, HostRun& host) { return std::make_unique<Body>(program, m, host.input()); }));
}

namespace {

// The script the options name, empty without one; nothing (it has said why) when it cannot be
// used.
std::optional<ScriptParse> readScript(const HostOptions& options) {
    ScriptParse script;
    if (options.scriptPath.empty()) return script;
    script = loadScript(options.scriptPath);
    if (!script.ok()) {
        printError(script.error);
        return std::nullopt;
    }
    return script;
}

// The settings the program reads, and what was found said; nothing (it has said why) when the
// file named cannot be read, or when two of the files the run names are one.
std::optional<FoundSettings> reportedSettings(const HostOptions& options, const ScriptParse& script) {
    if (options.settingsText) {
        FoundSettings given;
        given.text = *options.settingsText;
        return given;
    }
    FoundSettings settings = findSettings(options, [](const char* name) { return std::getenv(name); });
    if (!settings.error.empty()) {
        printError(settings.error);
        return std::nullopt;
    }
    if (const std::string why = sharedFile(namedFiles(options, settings.path, script)); !why.empty()) {
        printError(why);
        return std::nullopt;
    }
    if (options.embedded) return settings;  // the caller has said it
    if (!settings.notice.empty()) printNotice(settings.notice);
    for (const std::string& line : settingsReport(settings)) printNotice(line);
    return settings;
}

// The machine the options and the settings describe.
machine::MachineConfig machineConfig(const HostOptions& options, const FoundSettings& settings) {
    machine::MachineConfig config;
    // The program reads its settings through DOS: the file found, with the --set lines after it.
    config.dos.files["KORAVEL.INI"] = settings.text;
    config.clock = options.clock;
    config.soundCard = options.card;
    config.mouseInstalled = options.mouse;
    config.dos.arguments = options.programArguments;
    // DOS sees only the card the machine has, never the host's own BLASTER.
    config.dos.environment = virtualEnvironment(options.card);
    // With the log or the notes on standard output, the program's console lines go beside the
    // host's messages.
    if (options.logPath == "-" || options.notesPath == "-") config.dos.console = &std::cerr;
    if (options.console != nullptr) config.dos.console = options.console;
    // The program keeps its data files beside itself, so it must be told where it really is.
    if (const std::string self = options.executable ? *options.executable : executablePath(); !self.empty())
        config.dos.programPath = self;
    return config;
}

}  // namespace

int Host::run(const ProgramMaker& makeProgram) {
    // Ctrl+C, a termination request or a closed terminal end the run as Esc does.
    // An embedded run leaves them to its caller, which watches them for all of its runs.
    std::optional<SignalWatch> signals;
    if (!options_.embedded) {
        signals.emplace();
        // A FIFO's other end is waited for no longer than the run may last.
        limitFifoWaits(options_.seconds);
    }
    const std::optional<ScriptParse> script = readScript(options_);
    if (!script || !prepareSnapshots(*script)) return 2;
    const std::optional<FoundSettings> settings = reportedSettings(options_, *script);
    if (!settings) return 2;
    const std::unique_ptr<machine::Machine> machine = buildMachine(machineConfig(options_, *settings));
    if (!openInput(*machine)) return SignalWatch::caught() != 0 ? 128 + SignalWatch::caught() : 1;
    machine_ = machine.get();
    machine->setDisplay(this);

    EndOnSignal endOnSignal([this](int signal) {
        endSignal_ = signal;
        requestEnd();
    });
    scheduleEnds(*machine, *script, endOnSignal);
    starting(*machine);
    const int code = runProgram(*machine, makeProgram);
    machine->detach(endOnSignal);
    tearDown(*machine);
    return code;
}

OpenedSource Host::openInputSource(std::function<void()> wakeUp) {
    return openSource(options_.input, std::move(wakeUp), options_.headless);
}

bool Host::prepareSnapshots(const ScriptParse& script) {
    // The pictures kept for a snapshot are only taken when one can be asked for.
    pictures_.keep(!options_.snapshotPath.empty() ||
                   std::any_of(script.events.begin(), script.events.end(),
                               [](const ScriptEvent& e) { return e.action == ScriptEvent::Action::Snapshot; }));
    if (!options_.snapshotPath.empty()) {
        if (const std::string why = cannotCreate(options_.snapshotPath); !why.empty()) {
            printError("cannot write the snapshot " + options_.snapshotPath + ": " + why);
            return false;
        }
    }
    return true;
}

std::unique_ptr<machine::Machine> Host::buildMachine(const machine::MachineConfig& config) {
    std::unique_ptr<machine::Clock> clock = options_.clock == machine::ClockKind::Live ? makeClock() : nullptr;
    return clock ? std::make_unique<machine::Machine>(config, std::move(clock))
                 : std::make_unique<machine::Machine>(config);
}

bool Host::openInput(machine::Machine& machine) {
    // The source goes before the machine does, so its thread never wakes a clock that is gone.
    OpenedSource opened = openInputSource([&clock = machine.clock()] { clock.wake(); });
    if (!opened) {
        printError(opened.error);
        return false;
    }
    source_ = inputClock_.gate(std::move(opened.source));
    if (machine::SoundCard* card = machine.soundCard()) card->setSource(source_.get());
    inputClock_.attach(machine.soundCard());
    return true;
}

void Host::scheduleEnds(machine::Machine& machine, const ScriptParse& script, machine::TimedDevice& endOnSignal) {
    ScriptRunner::schedule(machine, script.events,
                           {[this] { requestEnd(); }, [this](const std::string& path) { snapshot(path); }});
    if (options_.seconds) {
        machine.schedule(ScriptRunner::machineTime(*options_.seconds), [this] { requestEnd(); });
    }
    machine.attach(endOnSignal);
}

int Host::runProgram(machine::Machine& machine, const ProgramMaker& makeProgram) {
    int code = 0;
    bool finished = true;
    try {
        const std::unique_ptr<HostedProgram> program = makeProgram(machine, *this);
        if (const std::string why = program->startFailure(); !why.empty()) {
            printError(why);
            code = SignalWatch::caught() != 0 ? 128 + SignalWatch::caught() : 2;
        } else {
            code = machine.run([&] {
                RunningFlag running(programRunning_);
                program->run();
            });
            ended(machine);
            if (!options_.snapshotPath.empty()) finished = snapshot(options_.snapshotPath);
            finished = program->finish() && finished;
        }
    } catch (const std::exception& e) {
        printError(std::string("the machine stopped: ") + e.what());
        code = 1;
    }
    if (!finished) outputFailed_ = true;
    return exitCode(code);
}

void Host::tearDown(machine::Machine& machine) {
    if (machine::SoundCard* card = machine.soundCard()) card->setSource(nullptr);
    source_.reset();
    machine.setDisplay(nullptr);
    machine_ = nullptr;
}

void Host::endAsSignalled(int signal) {
    if (endSignal_ == 0) endSignal_ = signal;
    requestEnd();
}

void Host::failRun() {
    outputFailed_ = true;
    requestEnd();
}

int Host::exitCode(int programCode) const {
    if (programCode == 2) return programCode;
    // An output that gave up its wait for a FIFO's reader on a signal failed by the signal.
    if (outputFailed_ && SignalWatch::caught() == 0) return 1;
    if (const int signal = endSignal_ != 0 ? endSignal_ : SignalWatch::caught(); signal != 0) return 128 + signal;
    return programCode;
}

bool Host::enterMode(std::uint8_t mode, std::string& reason) {
    const bool fromGraphics = machine_ && machine_->videoBios().mode() == machine::VideoBios::kGraphicsMode;
    if (!showMode(mode, reason)) return false;
    if (machine_) pictures_.modeSet(*machine_, fromGraphics, mode);
    return true;
}

void Host::requestEnd() {
    if (endRequested_ || !machine_) return;
    endRequested_ = true;
    machine::Machine& m = *machine_;
    pictures_.endRequested(m);
    m.bios().pushKey(machine::keys::kEsc);
    m.schedule(m.clock().now() + kEndGrace, [this, &m] {
        if (programRunning_) m.dos().terminate(0);
    });
}

bool Host::snapshot(const std::string& path) {
    if (!machine_) return false;
    const std::string error = writePng(path, pictures_.picture(*machine_));
    if (!error.empty()) printError(error);
    return error.empty();
}

}  // namespace host
