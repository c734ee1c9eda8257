#include "machine/ExitChain.h"

namespace machine {

int ExitChain::run(int exitCode) {
    // A step may install another; it then runs next, as the newest one.
    while (!steps_.empty()) {
        std::function<void()> step = std::move(steps_.back());
        steps_.pop_back();
        try {
            if (step) step();
        } catch (const ProgramTerminated& terminated) {
            exitCode = terminated.code;
        }
    }
    return exitCode;
}

}  // namespace machine
