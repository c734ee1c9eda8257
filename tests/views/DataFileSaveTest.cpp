#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "views/DataFilePath.h"
#include "views/DataFileTestSupport.h"
#include "views/SafeFileWrite.h"

namespace {

TEST(DataFilePath, TheSettingsFolderWinsOverTheProgramFolder) {
    EXPECT_EQ(views::dataFolder("/opt/koravel/", ""), "/opt/koravel/");
    EXPECT_EQ(views::dataFolder("/opt/koravel/", "/tmp/Tuner Data"), "/tmp/Tuner Data");
}

TEST(DataFilePath, NameAndExtensionFollowTheFolder) {
    EXPECT_EQ(views::dataFilePath("/opt/koravel/", "noname", "ptc"), "/opt/koravel/noname.ptc");
    EXPECT_EQ(views::dataFilePath("/tmp/Tuner Data", "take1", "spc"), "/tmp/Tuner Data/take1.spc");
    EXPECT_EQ(views::dataFilePath("C:\\", "take1", "osc"), "C:\\take1.osc");
    EXPECT_EQ(views::dataFilePath("", "take1", "osc"), "take1.osc");
}

// What the folder holds besides the files named.
std::vector<std::string> othersIn(const std::string& folder, const std::vector<std::string>& named) {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            others.push_back(name);
        }
    }
    return others;
}

TEST(SafeFileWrite, WritesAndReplacesWithoutLeavingTheTemporaryFile) {
    const views_test::ScratchFolder scratch("safe_write");
    const std::string path = scratch.file("take1.spc");
    EXPECT_TRUE(views::writeFileSafely(path, "first\r\n").written);
    EXPECT_EQ(views_test::readWhole(path), "first\r\n");
    const views::WriteOutcome second = views::writeFileSafely(path, "second\r\n");
    EXPECT_TRUE(second.written);
    EXPECT_EQ(second.reason, "");
    EXPECT_EQ(views_test::readWhole(path), "second\r\n");
    EXPECT_TRUE(othersIn(scratch.folder(), {"take1.spc"}).empty());
    EXPECT_EQ(views::temporaryPatternFor(path), scratch.file(".take1.spc.XXXXXX.part"));
}

// A link planted where a save might write first leads nowhere: the temporary file is always new.
TEST(SafeFileWrite, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    const views_test::ScratchFolder scratch("safe_link");
    scratch.write("victim", "keep me");
    std::filesystem::create_symlink(scratch.file("victim"), scratch.file(".take1.ptc.part"));
    EXPECT_TRUE(views::writeFileSafely(scratch.file("take1.ptc"), "saved").written);
    EXPECT_EQ(views_test::readWhole(scratch.file("victim")), "keep me");
    EXPECT_EQ(views_test::readWhole(scratch.file("take1.ptc")), "saved");
}

TEST(SafeFileWrite, TheNewFileKeepsTheOldOnesPermissions) {
    const views_test::ScratchFolder scratch("safe_mode");
    const std::string path = scratch.file("take1.osc");
    scratch.write("take1.osc", "old");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(views::writeFileSafely(path, "new").written);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Two saves of one name at once: each is whole, the last one stays, and both say they were saved.
TEST(SafeFileWrite, SavesOfOneNameAtOnceEachStayWhole) {
    const views_test::ScratchFolder scratch("safe_race");
    const std::string path = scratch.file("take1.ptc");
    const std::string a(100000, 'a');
    const std::string b(150000, 'b');
    bool allWritten = true;
    std::thread other([&] {
        for (int i = 0; i < 50; ++i) allWritten = views::writeFileSafely(path, b).written && allWritten;
    });
    bool mineWritten = true;
    for (int i = 0; i < 50; ++i) mineWritten = views::writeFileSafely(path, a).written && mineWritten;
    other.join();
    EXPECT_TRUE(allWritten);
    EXPECT_TRUE(mineWritten);
    const std::string kept = views_test::readWhole(path);
    EXPECT_TRUE(kept == a || kept == b) << kept.size() << " bytes";
    EXPECT_TRUE(othersIn(scratch.folder(), {"take1.ptc"}).empty());
}

TEST(SafeFileWrite, AFailedSaveLeavesTheOldFileAndSaysWhy) {
    const views_test::ScratchFolder scratch("safe_fail");
    const std::string path = scratch.file("take1.osc");
    scratch.write("take1.osc", "the good one");
    const views::WriteOutcome missing = views::writeFileSafely(scratch.file("no/such/folder.osc"), "x");
    EXPECT_FALSE(missing.written);
    EXPECT_EQ(missing.reason, "No such file or directory");

    const views::WriteOutcome folder = views::writeFileSafely(scratch.folder(), "x");
    EXPECT_FALSE(folder.written);
    EXPECT_FALSE(folder.reason.empty());

    // Nothing but a regular file is replaced: a FIFO of the name stays one.
    const std::string fifo = scratch.file("pipe.ptc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const views::WriteOutcome pipe = views::writeFileSafely(fifo, "x");
    EXPECT_FALSE(pipe.written);
    EXPECT_EQ(pipe.reason, "Not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    std::filesystem::remove(fifo);
    EXPECT_EQ(views_test::readWhole(path), "the good one");
    EXPECT_TRUE(othersIn(scratch.folder(), {"take1.osc"}).empty());
}

}  // namespace
