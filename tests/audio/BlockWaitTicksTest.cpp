// The live wait for a capture block, on a clock whose wall is simulated: the host hands over
// sound every 25 ms of wall time and wakes the machine only once the card's block can be
// complete, as the capture thread does. Waiting for the block without waking for the timer's
// ticks must leave everything the program sees as it was: each tick at its own machine time, in
// order, none merged or lost, and the blocks and their ends at the same machine times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "AudioTestRig.h"
#include "audio/PollWait.h"
#include "machine/Clock.h"
#include "machine/Pit8254.h"

namespace audio {
namespace {

using machine::Nanos;

constexpr Nanos kHandOverEvery = 25 * machine::kMillisecond;
constexpr std::size_t kHandOverSamples = 250;  // 25 ms at the card's 10000 per second
constexpr std::uint16_t kBlock = 1024;
constexpr int kBlocks = 40;

// The capture as the card sees it: what has arrived, and the wake-up once enough has.
class HandOverSource : public machine::AudioSource {
public:
    std::size_t read(float* out, std::size_t n, unsigned) override {
        const std::size_t got = std::min(n, queued_.size());
        std::copy_n(queued_.begin(), got, out);
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(got));
        return got;
    }
    bool ended() const override { return false; }
    bool hostPaced() const override { return true; }
    void wakeWhenAvailable(std::size_t n) override {
        threshold_ = n;
        if (queued_.size() >= threshold_) wakePending = true;
    }
    void handOver(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, ++made_)
            queued_.push_back(static_cast<float>(std::sin(0.0628 * static_cast<double>(made_)) * 0.5));
        if (queued_.size() >= threshold_) wakePending = true;
    }
    bool wakePending = false;

private:
    std::deque<float> queued_;
    std::size_t threshold_ = kNothingNeeded;
    std::size_t made_ = 0;
};

// A live clock whose wall moves only by the program's work and by its sleeps; it counts the
// sleeps of a millisecond or more, which on a real host are the thread's wake-ups. (A DSP
// command's few microseconds of busy time, three per block, are the same either way.)
class SimulatedWallClock : public machine::Clock {
public:
    explicit SimulatedWallClock(HandOverSource& source) : source_(source) {}
    Nanos now() const override { return now_; }
    void spend(Nanos cost) override {
        now_ += cost;
        wall_ = std::max(wall_, now_);
        arrive();
    }
    void catchUp(Nanos next) override {
        arrive();
        now_ = std::max(now_, std::min(wall_, next));
    }
    void waitUntil(Nanos deadline) override {
        sleepUntil(deadline);
        catchUp(deadline);
    }
    Nanos sleepUntil(Nanos deadline) override {
        if (std::exchange(source_.wakePending, false)) return wall_;
        const Nanos before = wall_;
        while (nextHandOver_ <= deadline && !source_.wakePending) {
            wall_ = std::max(wall_, nextHandOver_);
            arrive();
        }
        if (!std::exchange(source_.wakePending, false)) wall_ = std::max(wall_, deadline);
        if (wall_ - before >= machine::kMillisecond) ++sleeps;
        return wall_;
    }
    void wake() override {}
    bool isVirtual() const override { return false; }
    Nanos wall() const { return wall_; }

    long sleeps = 0;

private:
    void arrive() {
        while (nextHandOver_ <= wall_) {
            source_.handOver(kHandOverSamples);
            nextHandOver_ += kHandOverEvery;
        }
    }

    HandOverSource& source_;
    Nanos now_ = 0;
    Nanos wall_ = 0;
    Nanos nextHandOver_ = kHandOverEvery;
};

struct Seen {
    bool tick;            // else the end of a block's wait
    Nanos at;             // machine time
    std::uint32_t count;  // the BIOS tick count then
    friend bool operator==(const Seen&, const Seen&) = default;
};

struct BlockRun {
    std::vector<Seen> seen;
    std::vector<std::uint8_t> blocks;  // every block's bytes as the card left them
    long sleeps = 0;
    Nanos wall = 0;
};

// The program's frame loop reduced to its block wait, polling the one way or the other.
BlockRun runBlocks(bool awaitingDevice) {
    HandOverSource source;
    auto owned = std::make_unique<SimulatedWallClock>(source);
    SimulatedWallClock& clock = *owned;
    std::ostringstream console;
    machine::Machine m(test::configFor({}, {}, console), std::move(owned));
    m.soundCard()->setSource(&source);
    SystemTimer timer{m};
    SoundBlaster sb{m};
    BlockRun run;
    EXPECT_EQ(m.run([&] {
        timer.TimerInit();
        sb.SbOpen();
        const machine::InterruptHandler bios = m.getVector(0x08);
        m.setVector(0x08, machine::InterruptHandler([&, bios] {
                        bios();
                        run.seen.push_back({true, m.clock().now(), m.bios().ticks()});
                    }));
        const long sleepsBefore = clock.sleeps;
        const Nanos wallBefore = clock.wall();
        for (int i = 0; i < kBlocks; ++i) {
            sb.SbStartBlock(kBlock);
            const auto done = [&] { return sb.BlockDone(); };
            const bool captured =
                pollUntil(m, kBlockWaitLimit, done, awaitingDevice ? WaitFor::DeviceInterrupt : WaitFor::AnyInterrupt);
            EXPECT_TRUE(captured);
            run.seen.push_back({false, m.clock().now(), m.bios().ticks()});
            const std::uint8_t* bytes = m.memory().data() + machine::Memory::physical(sb.buffer().segment(), 0);
            run.blocks.insert(run.blocks.end(), bytes, bytes + kBlock);
        }
        run.sleeps = clock.sleeps - sleepsBefore;
        run.wall = clock.wall() - wallBefore;
        m.setVector(0x08, bios);
    }),
              0);
    return run;
}

TEST(BlockWaitTicks, EveryTickComesAtItsOwnMachineTimeInOrderWhetherOrNotTheWaitWakesForIt) {
    const BlockRun woken = runBlocks(false);
    const BlockRun slept = runBlocks(true);
    // The same ticks and block ends, at the same machine times and in the same order, and the
    // same sound in every block.
    EXPECT_EQ(slept.seen, woken.seen);
    EXPECT_EQ(slept.blocks, woken.blocks);
    // One tick per interrupt, a period of the timer apart: none merged, none lost.
    const double period = 65536.0 * machine::kSecond / machine::Pit8254::kInputHz;
    std::vector<Seen> ticks;
    std::copy_if(slept.seen.begin(), slept.seen.end(), std::back_inserter(ticks), [](const Seen& s) { return s.tick; });
    ASSERT_GT(ticks.size(), 60u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].count, ticks[i - 1].count + 1) << i;
        EXPECT_LE(std::abs(static_cast<double>(ticks[i].at - ticks[i - 1].at) - period), 1.0) << i;
    }
    for (std::size_t i = 1; i < slept.seen.size(); ++i) EXPECT_LE(slept.seen[i - 1].at, slept.seen[i].at) << i;
}

TEST(BlockWaitTicks, TheWaitWakesOncePerBlockInsteadOfAlsoForEveryTick) {
    struct Case {
        bool awaitingDevice;
        double fewest;
        double most;
    };
    // 9.8 blocks and 18.2 ticks a second.
    for (const Case c : {Case{false, 26.0, 30.0}, Case{true, 9.0, 11.0}}) {
        const BlockRun run = runBlocks(c.awaitingDevice);
        const double perSecond = static_cast<double>(run.sleeps) * machine::kSecond / static_cast<double>(run.wall);
        EXPECT_GE(perSecond, c.fewest) << c.awaitingDevice;
        EXPECT_LE(perSecond, c.most) << c.awaitingDevice;
    }
}

}  // namespace
}  // namespace audio
