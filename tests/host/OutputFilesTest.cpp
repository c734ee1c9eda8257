// The run's outputs never lose an older file of their name: each is written beside its place and
// put there only when complete.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/SoundFileFixtures.h"
#include "host/outputs/TextOutput.h"
#include "host/outputs/WavRecorder.h"
#include "host/run/Png.h"

namespace host {
namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t filesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(OutputFiles, AnOlderLogStaysWholeUntilTheNewOneIsComplete) {
    testing::TempDir dir;
    const std::string path = dir.file("frames.log");
    std::ofstream(path) << "yesterday's log\n";
    {
        TextOutput log(path);
        ASSERT_TRUE(log.ok()) << log.error();
        EXPECT_TRUE(log.writeLine("# frame"));
        EXPECT_EQ(readWhole(path), "yesterday's log\n") << "not truncated while the run goes on";
        EXPECT_TRUE(log.finish());
    }
    EXPECT_EQ(readWhole(path), "# frame\n");
    EXPECT_EQ(filesIn(dir.path()), 1u) << "no temporary file is left";
}

TEST(OutputFiles, AnOlderRecordingStaysUntilTheNewOneIsComplete) {
    testing::TempDir dir;
    const std::string path = dir.file("heard.wav");
    std::ofstream(path) << "an older recording";
    WavRecorder recorder(path);
    const std::array<std::int16_t, 1024> block{};
    recorder.write(block, 10309.0);
    EXPECT_EQ(readWhole(path), "an older recording");
    EXPECT_TRUE(recorder.finish()) << recorder.error();
    EXPECT_EQ(readWhole(path).substr(0, 4), "RIFF");
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(OutputFiles, ASnapshotThatCannotBeWrittenLeavesTheOlderOne) {
    testing::TempDir dir;
    const std::string path = dir.file("shot.png");
    std::ofstream(path) << "an older snapshot";
    RgbImage image{2, 2, std::vector<std::uint8_t>(12, 200)};
    ASSERT_EQ(writePng(path, image), "");
    EXPECT_TRUE(readPng(path));
    // A picture that cannot be encoded changes nothing on disk.
    std::ofstream(path) << "an older snapshot";
    EXPECT_NE(writePng(path, RgbImage{2, 2, {}}), "");
    EXPECT_EQ(readWhole(path), "an older snapshot");
}

}  // namespace
}  // namespace host
