#pragma once
#include <functional>
#include <vector>

namespace machine {

// How DOS's terminate reaches the end of the program from anywhere inside it: thrown by
// Dos::terminate, caught by Machine::run and by the exit chain around each of its steps. Nothing
// else throws or catches it.
struct ProgramTerminated {
    int code;
};

// The program's exit steps. Each subsystem that must undo something installs a step while it
// starts; when the program ends (normally, by terminate, or after a start-up failure) the steps
// run in reverse order of installation, each exactly once. A step that terminates the program
// itself ends only that step: its code becomes the exit code, and the steps installed before it
// still run.
class ExitChain {
public:
    void install(std::function<void()> step) { steps_.push_back(std::move(step)); }
    std::size_t size() const { return steps_.size(); }
    // Runs and removes every step, last installed first, and returns the final exit code.
    int run(int exitCode);

private:
    std::vector<std::function<void()>> steps_;
};

}  // namespace machine
