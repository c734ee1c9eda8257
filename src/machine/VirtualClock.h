#pragma once
#include "machine/Clock.h"

namespace machine {

// Machine time that moves only when the machine spends it or jumps to its next event, so a test
// or a batch run is deterministic and costs no real time.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(Nanos start = 0) : now_(start) {}

    Nanos now() const override { return now_; }
    void spend(Nanos cost) override { now_ += cost; }
    void spendEach(Nanos cost, std::size_t times) override { now_ += cost * static_cast<Nanos>(times); }
    void waitUntil(Nanos deadline) override;
    void wake() override {}
    bool isVirtual() const override { return true; }

private:
    Nanos now_;
};

}  // namespace machine
