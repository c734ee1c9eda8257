#pragma once
#include <memory>
#include <string>

#include "host/base/Options.h"
#include "host/outputs/OutputList.h"
#include "host/run/Host.h"

namespace machine {
class Machine;
}
namespace app {
class Program;
}

namespace host {

// The tuner on the machine, with the outputs the options ask for: --log writes every frame with
// the place of its block in the input, --notes the notes heard, --record every analysed block.
// All of it is made before the machine runs and goes after its exit chain, which still uses the
// program's state. An output that cannot be created stops the start; one whose write fails is
// reported once and ends the run, whose exit code is then 1. A caller may give the log an
// output of its own (a batch keeps a file's frames in memory), made in place of --log's.
class TunerRun : public HostedProgram {
public:
    TunerRun(machine::Machine& machine, HostRun& host, const HostOptions& options, OutputList::Maker log = {});
    ~TunerRun() override;

    std::string startFailure() const override { return startFailure_; }
    void run() override;
    bool finish() override;

private:
    void failed(const std::string& why);
    void failed(const Output& output);

    HostRun& host_;
    OutputList outputs_;
    std::unique_ptr<app::Program> program_;
    std::string startFailure_;
    bool failed_ = false;
    bool readerGone_ = false;  // standard output's reader went away: the run ends quietly
};

}  // namespace host
