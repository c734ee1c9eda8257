#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/outputs/Output.h"

namespace host {

// The run's outputs, in the order they started: each hears every block and frame in that order.
class OutputList {
public:
    // Makes one output, or nothing when the run does not ask for it.
    using Maker = std::function<std::unique_ptr<Output>()>;
    // Hears an output that failed, at each of its failures.
    using Failed = std::function<void(const Output&)>;

    explicit OutputList(Failed failed) : failed_(std::move(failed)) {}

    // Makes the outputs one after another and stops at the first that cannot start: every one
    // made is then abandoned, that one too, and its reason given. Nothing when all started.
    std::string start(std::span<const Maker> makers);
    bool empty() const { return outputs_.empty(); }

    void block(std::span<const std::int16_t> samples, double effectiveRate);
    void frame(const app::FrameReport& report, double inputTime);
    void finish();

private:
    Failed failed_;
    std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace host
