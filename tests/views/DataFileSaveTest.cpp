#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "views/DataFilePath.h"
#include "views/DataFileTestSupport.h"
#include "views/SafeFileWrite.h"

namespace {

TEST(DataFilePath, TheSettingsFolderWinsOverTheProgramFolder)
{
    EXPECT_EQ(views::dataFolder("/opt/koravel/", ""), "/opt/koravel/");
    EXPECT_EQ(views::dataFolder("/opt/koravel/", "/tmp/Tuner Data"), "/tmp/Tuner Data");
}

TEST(DataFilePath, NameAndExtensionFollowTheFolder)
{
    EXPECT_EQ(views::dataFilePath("/opt/koravel/", "noname", "ptc"), "/opt/koravel/noname.ptc");
    EXPECT_EQ(views::dataFilePath("/tmp/Tuner Data", "take1", "spc"), "/tmp/Tuner Data/take1.spc");
    EXPECT_EQ(views::dataFilePath("C:\\", "take1", "osc"), "C:\\take1.osc");
    EXPECT_EQ(views::dataFilePath("", "take1", "osc"), "take1.osc");
}

TEST(SafeFileWrite, WritesAndReplacesWithoutLeavingTheTemporaryFile)
{
    const views_test::ScratchFolder scratch("safe_write");
    const std::string path = scratch.file("take1.spc");
    EXPECT_TRUE(views::writeFileSafely(path, "first\r\n").written);
    EXPECT_EQ(views_test::readWhole(path), "first\r\n");
    const views::WriteOutcome second = views::writeFileSafely(path, "second\r\n");
    EXPECT_TRUE(second.written);
    EXPECT_EQ(second.reason, "");
    EXPECT_EQ(views_test::readWhole(path), "second\r\n");
    EXPECT_FALSE(std::filesystem::exists(views::temporaryPathFor(path)));
    EXPECT_EQ(views::temporaryPathFor(path), scratch.file(".take1.spc.part"));
}

TEST(SafeFileWrite, AFailedSaveLeavesTheOldFileAndSaysWhy)
{
    const views_test::ScratchFolder scratch("safe_fail");
    const std::string path = scratch.file("take1.osc");
    scratch.write("take1.osc", "the good one");
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(views::temporaryPathFor(path));
    const views::WriteOutcome failed = views::writeFileSafely(path, "a new one");
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.reason, "Is a directory");
    EXPECT_EQ(views_test::readWhole(path), "the good one");

    const views::WriteOutcome missing = views::writeFileSafely(scratch.file("no/such/folder.osc"), "x");
    EXPECT_FALSE(missing.written);
    EXPECT_EQ(missing.reason, "No such file or directory");

    const views::WriteOutcome folder = views::writeFileSafely(scratch.folder(), "x");
    EXPECT_FALSE(folder.written);
    EXPECT_FALSE(folder.reason.empty());
}

} // namespace
