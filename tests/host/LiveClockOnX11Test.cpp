// On X11 the live clock sleeps on the X server's connection and its own eventfd instead of in
// SDL's event wait: a wake-up from another thread, one that came before the sleep, and input on
// the window each end the sleep, and the input is in SDL's queue when it has ended. A private
// Xvfb, started for these tests, gives the window.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "LiveRequirement.h"
#include "host/live/SdlLiveClock.h"
#include "host/live/SdlWindow.h"

extern char** environ;

namespace host {
namespace {

constexpr machine::Nanos kLongWait = 2 * machine::kSecond;

// Xvfb on a display number it picks itself (-displayfd), stopped when the test ends.
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "800x600x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // Xvfb writes the number once it listens, and closes nothing: read up to the newline.
        char c = 0;
        std::string number;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~PrivateXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

class LiveClockOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) {
            if (!test::serversRequired("KORAVEL_REQUIRE_X")) GTEST_SKIP() << "Xvfb missing";
            FAIL() << "Xvfb is required";
        }
        server_ = std::make_unique<PrivateXServer>();
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_->display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(window_.open(), "");
        display_ = window_.x11Display();
        ASSERT_NE(display_, nullptr) << "SDL's window is not on X11";
        clock_.setWindowOpen(true, display_);
        // What opening the window brought (mapping, exposure): once the server has answered all
        // that was asked of it, it has sent every event it will send unasked-for input aside.
        int taken = 0;
        do {
            XSync(display_, False);
            SDL_PumpEvents();
            taken = takeEvents(SDL_FIRSTEVENT, true);
        } while (taken > 0);
    }
    void TearDown() override {
        clock_.setWindowOpen(false);
        window_.close();
        unsetenv("SDL_VIDEODRIVER");
    }

    // What the host does at a poll point after a wait: takes every event out of SDL's queue.
    // How many of them were of the given type, or of any type.
    int takeEvents(Uint32 type = SDL_FIRSTEVENT, bool anyType = false) {
        int found = 0;
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (anyType || event.type == type) ++found;
        }
        return found;
    }

    // Another thread does `act` 20 ms from now; the program's thread sleeps, a long wait at a
    // time, until `act` has begun and `seen` says the host found what it brought. The sum of the
    // sleeps: one that `act` did not end lasts the whole long wait. (`begun` is set before `act`:
    // set after it, a wake-up taken by a sleep that ended at once would leave the next sleep
    // nothing to end it.)
    machine::Nanos sleepsUntil(const std::function<void()>& act, const std::function<bool()>& seen) {
        std::atomic<bool> begun{false};
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            begun.store(true);
            act();
        });
        machine::Nanos slept = 0;
        while (slept < 3 * kLongWait) {
            clock_.catchUp(machine::kNever);  // machine time moves only at waits: to the wall now
            const machine::Nanos start = clock_.now();
            clock_.waitUntil(start + kLongWait);
            slept += clock_.now() - start;
            if (begun.load() && seen()) break;
        }
        other.join();
        return slept;
    }

    // What another client of the X server does: moves the pointer into the middle of the
    // screen, where the window is (centred, and no window manager moves it).
    void movePointerIntoTheWindow() {
        Display* other = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(other, nullptr);
        XWarpPointer(other, None, DefaultRootWindow(other), 0, 0, 0, 0, 400, 300);
        XWarpPointer(other, None, DefaultRootWindow(other), 0, 0, 0, 0, 410, 310);
        XSync(other, False);
        XCloseDisplay(other);
    }

    std::unique_ptr<PrivateXServer> server_;
    SdlWindow window_{1};
    SdlLiveClock clock_;
    _XDisplay* display_ = nullptr;
};

TEST_F(LiveClockOnX11, AWakeUpFromAnotherThreadEndsTheSleep) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_LT(sleepsUntil([&] { clock_.wake(); },
                              [&] {
                                  takeEvents();
                                  return true;
                              }),
                  kLongWait / 2)
            << "round " << round;
    }
}

TEST_F(LiveClockOnX11, AWakeUpBeforeTheSleepEndsItAtOnceAndTheNextOneStillEndsTheNextSleep) {
    // Sound that was there when the card asked: the program's own thread wakes the clock.
    clock_.wake();
    clock_.catchUp(machine::kNever);
    const machine::Nanos start = clock_.now();
    clock_.waitUntil(start + kLongWait);
    EXPECT_LT(clock_.now() - start, kLongWait / 2);
    EXPECT_LT(sleepsUntil([&] { clock_.wake(); },
                          [&] {
                              takeEvents();
                              return true;
                          }),
              kLongWait / 2);
}

TEST_F(LiveClockOnX11, InputOnTheWindowEndsTheSleepAndIsInSdlsQueueAfterIt) {
    int motions = 0;
    const machine::Nanos slept =
        sleepsUntil([&] { movePointerIntoTheWindow(); }, [&] { return (motions += takeEvents(SDL_MOUSEMOTION)) > 0; });
    EXPECT_GT(motions, 0);
    EXPECT_LT(slept, kLongWait / 2);
}

}  // namespace
}  // namespace host
