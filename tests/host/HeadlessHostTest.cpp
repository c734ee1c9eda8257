#include "host/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestPatternProgram.h"
#include "host/run/Png.h"
#include "machine/KeyCodes.h"
#include "machine/Machine.h"

namespace host {
namespace {

namespace fs = std::filesystem;

HostOptions headlessOptions() {
    HostOptions options;
    options.headless = true;
    options.clock = machine::ClockKind::Virtual;
    options.input.kind = InputSpec::Kind::Silence;
    return options;
}

fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / "koravel_headless_test";
    fs::create_directories(dir);
    return dir / name;
}

std::array<std::uint8_t, 3> pixel(const RgbImage& image, unsigned x, unsigned y) {
    const std::size_t i = (std::size_t{y} * image.width + x) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

TEST(HeadlessHost, SecondsEndTheRunAsEscAndTheSnapshotKeepsTheLastPicture) {
    HostOptions options = headlessOptions();
    options.seconds = 2.0;
    options.snapshotPath = scratch("end.png").string();
    fs::remove(options.snapshotPath);
    machine::Nanos endedAt = 0;
    std::uint8_t modeAtEnd = 0;
    const int code = HeadlessHost(options).run([&](machine::Machine& m, InputClock&) {
        runTestPattern(m);
        endedAt = m.clock().now();
        modeAtEnd = m.videoBios().mode();
    });
    EXPECT_EQ(code, 0);
    EXPECT_GE(endedAt, 2 * machine::kSecond);
    EXPECT_LT(endedAt, 2 * machine::kSecond + 100 * machine::kMillisecond);
    EXPECT_EQ(modeAtEnd, machine::VideoBios::kTextMode);

    // The program left for text mode; the snapshot shows its graphics screen: bar 2 in the
    // default palette's green, bar 14 in yellow.
    std::string error;
    const auto image = readPng(options.snapshotPath, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 640u);
    ASSERT_EQ(image->height, 480u);
    EXPECT_EQ(pixel(*image, 2 * 40 + 20, 100), (std::array<std::uint8_t, 3>{0, 170, 0}));
    EXPECT_EQ(pixel(*image, 14 * 40 + 20, 100), (std::array<std::uint8_t, 3>{255, 255, 85}));
}

TEST(HeadlessHost, AProgramThatIgnoresEscIsTerminatedAfterTheGrace) {
    HostOptions options = headlessOptions();
    options.seconds = 1.0;
    machine::Nanos lastPoll = 0;
    const int code = HeadlessHost(options).run([&](machine::Machine& m, InputClock&) {
        for (;;) {
            lastPoll = m.clock().now();
            m.poll();
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_GE(lastPoll, machine::kSecond + Host::kEndGrace - 100 * machine::kMillisecond);
    EXPECT_LE(lastPoll, machine::kSecond + Host::kEndGrace);
}

TEST(HeadlessHost, ScriptQuitAndSnapshotRunAtTheirTimes) {
    const fs::path script = scratch("quit.script");
    const fs::path shot = scratch("mid.png");
    fs::remove(shot);
    std::ofstream(script) << "# snapshot half way, then quit\nat 0.5 snapshot " << shot.string() << "\nat 1.25 quit\n";
    HostOptions options = headlessOptions();
    options.scriptPath = script.string();
    machine::Nanos escAt = 0;
    const int code = HeadlessHost(options).run([&](machine::Machine& m, InputClock&) {
        for (;;) {
            const auto key = m.bios().readKey();
            if (key && *key == machine::keys::kEsc) break;
        }
        escAt = m.clock().now();
    });
    EXPECT_EQ(code, 0);
    EXPECT_GE(escAt, 1250 * machine::kMillisecond);
    EXPECT_LT(escAt, 1300 * machine::kMillisecond);
    EXPECT_TRUE(fs::exists(shot));
}

TEST(HeadlessHost, AFaultyScriptStopsTheRunBeforeItStarts) {
    const fs::path script = scratch("bad.script");
    std::ofstream(script) << "at 1 click 305\n";
    HostOptions options = headlessOptions();
    options.scriptPath = script.string();
    bool ran = false;
    testing::internal::CaptureStderr();
    const int code = HeadlessHost(options).run([&](machine::Machine&, InputClock&) { ran = true; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(ran);
    EXPECT_NE(err.find(":1:"), std::string::npos) << err;
}

TEST(HeadlessHost, NoMouseMeansNoDriver) {
    HostOptions options = headlessOptions();
    options.mouse = false;
    options.seconds = 0.1;
    bool present = true;
    HeadlessHost(options).run([&](machine::Machine& m, InputClock&) { present = m.mouse().reset(); });
    EXPECT_FALSE(present);
}

}  // namespace
}  // namespace host
