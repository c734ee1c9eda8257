#include "host/outputs/OutputList.h"

namespace host {

std::string OutputList::start(std::span<const Maker> makers) {
    for (const Maker& make : makers) {
        std::unique_ptr<Output> output = make();
        if (!output) continue;
        const std::string why = output->startFailure();
        outputs_.push_back(std::move(output));
        if (why.empty()) continue;
        // Nothing ran: an older file of an output's name stays as it was.
        for (const std::unique_ptr<Output>& started : outputs_) started->abandon();
        return why;
    }
    return {};
}

void OutputList::block(std::span<const std::int16_t> samples, double effectiveRate) {
    for (const std::unique_ptr<Output>& output : outputs_)
        if (!output->block(samples, effectiveRate)) failed_(*output);
}

void OutputList::frame(const app::FrameReport& report, double inputTime) {
    for (const std::unique_ptr<Output>& output : outputs_)
        if (!output->frame(report, inputTime)) failed_(*output);
}

void OutputList::finish() {
    // Those that still write finish first, so that when one of them and one that only closes
    // both fail, the failure of what was heard is the one reported.
    for (const bool writing : {true, false}) {
        for (const std::unique_ptr<Output>& output : outputs_)
            if (output->writesAtFinish() == writing && !output->finish()) failed_(*output);
    }
}

}  // namespace host
