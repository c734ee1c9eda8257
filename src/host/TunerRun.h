#pragma once
#include <memory>

#include "host/Host.h"
#include "host/Options.h"

namespace machine {
class Machine;
}
namespace app {
class Program;
}

namespace host {

class FrameLog;
class WavRecorder;

// The tuner on the machine, with the watchers the options ask for: --log writes every frame with
// the place of its block in the input, --record every analysed block. All of it is made before
// the machine runs and goes after its exit chain, which still uses the program's state. A log or
// recording that cannot be written is reported on standard error once; the tuner runs on.
class TunerRun : public HostedProgram {
public:
    TunerRun(machine::Machine& machine, InputClock& input, const HostOptions& options);
    ~TunerRun() override;

    void run() override;

private:
    std::unique_ptr<FrameLog> log_;
    std::unique_ptr<WavRecorder> recorder_;
    std::unique_ptr<app::Program> program_;
};

}  // namespace host
