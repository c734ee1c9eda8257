#include "host/live/LiveHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "machine/Machine.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The live host as it runs, with a look at the card's input it opened.
class ProbedLiveHost : public LiveHost {
public:
    using LiveHost::LiveHost;
    machine::AudioSource* input = nullptr;

protected:
    void starting(machine::Machine& machine) override {
        LiveHost::starting(machine);
        input = source();
    }
};

bool setMode(machine::Machine& m, std::uint8_t mode) {
    machine::VideoBiosRegisters regs;
    regs.ax = mode;
    m.int10(regs);
    return m.videoBios().mode() == mode;
}

HostOptions liveOptions() {
    HostOptions options;
    options.clock = machine::ClockKind::Live;
    options.input.kind = InputSpec::Kind::Capture;  // the default capture device
    options.seconds = 30.0;                         // a safety net: the programs below end on their own
    return options;
}

TEST(LiveHost, RunsWithSdlAndTheCaptureDeliversWhatTheDeviceHeard) {
    // SDL's dummy window and its disk audio driver, whose capture device reads this file.
    const fs::path heard = fs::temp_directory_path() / "koravel_live_capture.raw";
    constexpr std::size_t kSamples = 4096;
    std::vector<float> written(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        written[i] = static_cast<float>(static_cast<int>(i % 256) - 128) / 256.0f;
    std::ofstream(heard, std::ios::binary)
        .write(reinterpret_cast<const char*>(written.data()), static_cast<std::streamsize>(kSamples * sizeof(float)));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", heard.c_str(), 1);

    ProbedLiveHost host(liveOptions());
    std::vector<float> got;
    bool windowOpened = false;
    std::string error;
    const int code = host.run([&](machine::Machine& m, InputClock&) {
        windowOpened = setMode(m, machine::VideoBios::kGraphicsMode);
        error = m.videoError();
        ASSERT_NE(host.input, nullptr);
        ASSERT_TRUE(host.input->hostPaced());
        // Waits at poll points, as the card's transfer would, until the file has been heard;
        // the deadline only keeps a broken device from hanging the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        float block[256];
        while (got.size() < kSamples && std::chrono::steady_clock::now() < giveUp) {
            const std::size_t n = host.input->read(block, 256, 22050);
            got.insert(got.end(), block, block + n);
            m.poll();
        }
        setMode(m, machine::VideoBios::kTextMode);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(windowOpened) << error;
    ASSERT_GE(got.size(), kSamples);
    got.resize(kSamples);
    EXPECT_EQ(got, written);
}

TEST(LiveHost, AWindowThatCannotOpenFailsTheModeSetWithTheReason) {
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostOptions options = liveOptions();
    options.input.kind = InputSpec::Kind::Silence;
    LiveHost host(options);
    bool entered = true;
    std::string error;
    std::uint8_t mode = 0;
    host.run([&](machine::Machine& m, InputClock&) {
        entered = setMode(m, machine::VideoBios::kGraphicsMode);
        error = m.videoError();
        mode = m.videoBios().mode();
    });
    EXPECT_FALSE(entered);
    EXPECT_EQ(mode, machine::VideoBios::kTextMode);
    EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace host
