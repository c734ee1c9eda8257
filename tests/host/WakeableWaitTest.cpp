// The live window's sleep ends for a wake-up whenever it came, for input on the watched file, and
// at its timeout otherwise.
#include "host/live/WakeableWait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace host {
namespace {

using Ended = WakeableWait::Ended;

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        close(fds[0]);
        close(fds[1]);
    }
    void put() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
};

struct Case {
    const char* what;
    int wakesBefore;
    bool inputBefore;
    machine::Nanos timeout;
    Ended expected;
};

TEST(WakeableWait, EndsForWhatCameBeforeTheSleepBegan) {
    // A timeout of kNever would hang the test, not fail it, if the wake-up were lost.
    const Case cases[] = {
        {"a wake-up between the last look and the sleep", 1, false, machine::kNever, Ended::kWoken},
        {"several wake-ups", 3, false, machine::kNever, Ended::kWoken},
        {"input on the watched file", 0, true, machine::kNever, Ended::kReadable},
        {"input and a wake-up: the input is fetched", 1, true, machine::kNever, Ended::kReadable},
        {"nothing", 0, false, 0, Ended::kTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WakeableWait wait;
        ASSERT_TRUE(wait.ready());
        Pipe input;
        for (int i = 0; i < c.wakesBefore; ++i) wait.wake();
        if (c.inputBefore) input.put();
        EXPECT_EQ(wait.wait(input.fds[0], c.timeout), c.expected);
    }
}

TEST(WakeableWait, TheWakeUpsThatEndedASleepEndNoLaterOne) {
    WakeableWait wait;
    ASSERT_TRUE(wait.ready());
    wait.wake();
    wait.wake();
    EXPECT_EQ(wait.wait(-1, machine::kNever), Ended::kWoken);
    EXPECT_EQ(wait.wait(-1, 0), Ended::kTimeout);
    // And the next wake-up ends the next sleep again.
    wait.wake();
    EXPECT_EQ(wait.wait(-1, machine::kNever), Ended::kWoken);
}

TEST(WakeableWait, AWakeUpFromAnotherThreadEndsASleepUnderWay) {
    WakeableWait wait;
    ASSERT_TRUE(wait.ready());
    for (int round = 0; round < 20; ++round) {
        std::thread waker([&] { wait.wake(); });
        EXPECT_EQ(wait.wait(-1, machine::kNever), Ended::kWoken) << "round " << round;
        waker.join();
    }
}

}  // namespace
}  // namespace host
