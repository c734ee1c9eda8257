// The run's outputs start in order, and a run that cannot start keeps nothing of any of them; at
// the end those that still write finish first.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/outputs/OutputList.h"

namespace host {
namespace {

// Says in `calls` what was asked of it, and fails what it is told to.
class FakeOutput : public Output {
public:
    // The defaults describe an output that succeeds at everything, so a test names only what
    // differs.
    struct Shape {
        std::string name = {};
        std::string startFailure = {};
        bool writesAtFinish = false;
        bool failsFrames = false;
    };
    // All outputs of a test write to the same list, which shows the order of calls between them.
    // It is held by reference and must outlive them.
    FakeOutput(Shape shape, std::vector<std::string>& calls) : shape_(std::move(shape)), calls_(calls) {}

    std::string startFailure() const override { return shape_.startFailure; }
    // The call is noted before the failure is returned, so a failing frame still shows in the
    // list.
    bool frame(const app::FrameReport&, double) override { return note("frame") && !shape_.failsFrames; }
    bool finish() override { return note("finish"); }
    void abandon() override { note("abandon"); }
    // Gives the name in place of an error, which lets the failure callback say which output it was
    // called for.
    const std::string& error() const override { return shape_.name; }
    bool writesAtFinish() const override { return shape_.writesAtFinish; }

private:
    bool note(const std::string& call) {
        calls_.push_back(shape_.name + " " + call);
        return true;
    }

    Shape shape_;
    std::vector<std::string>& calls_;
};

struct Outputs {
    std::vector<std::string> calls;
    // Declared after calls, so it is destroyed first, while the list its outputs refer to still
    // exists.
    OutputList outputs{[this](const Output& output) { calls.push_back(output.error() + " failed"); }};

    OutputList::Maker maker(FakeOutput::Shape shape) {
        return [this, shape] {
            // Noted when start runs the maker, not when the maker is built, so an output that
            // start never reached leaves no trace.
            calls.push_back(shape.name + " made");
            return std::make_unique<FakeOutput>(shape, calls);
        };
    }
};

TEST(OutputList, AStartFailureAbandonsEveryOutputMadeAndMakesNoMore) {
    Outputs run;
    // A maker that returns null stands for an output not wanted: it is passed over, and start goes
    // on to the next.
    const std::array makers = {run.maker({.name = "log"}), OutputList::Maker([] { return nullptr; }),
                               run.maker({.name = "notes", .startFailure = "cannot create n"}),
                               run.maker({.name = "recording"})};
    EXPECT_EQ(run.outputs.start(makers), "cannot create n");
    // The output that failed to start is abandoned too, and the recording is never made.
    EXPECT_EQ(run.calls, (std::vector<std::string>{"log made", "notes made", "log abandon", "notes abandon"}));
}

TEST(OutputList, FramesGoInStartOrderAndWritersFinishFirst) {
    Outputs run;
    const std::array makers = {run.maker({.name = "log", .failsFrames = true}),
                               run.maker({.name = "notes", .writesAtFinish = true}), run.maker({.name = "recording"})};
    ASSERT_EQ(run.outputs.start(makers), "");
    // Drops the notes of making, leaving only frames and finishes to compare.
    run.calls.clear();
    run.outputs.frame({}, 0.0);
    run.outputs.finish();
    // The log's failure is reported at once but keeps neither the others from their frame nor the
    // log from its finish. Notes finishes first as it writes then; the other two keep their start
    // order.
    EXPECT_EQ(run.calls, (std::vector<std::string>{"log frame", "log failed", "notes frame", "recording frame",
                                                   "notes finish", "log finish", "recording finish"}));
}

}  // namespace
}  // namespace host
