#include "app/ProgramValues.h"

#include <gtest/gtest.h>

namespace {

struct ProgramDirCase {
    const char* path;
    const char* dir;
};

class ProgramDirTest : public ::testing::TestWithParam<ProgramDirCase> {};

TEST_P(ProgramDirTest, FolderOfTheExecutable) { EXPECT_EQ(app::programDirOf(GetParam().path), GetParam().dir); }

INSTANTIATE_TEST_SUITE_P(DosAndLinuxPaths, ProgramDirTest,
                         ::testing::Values(ProgramDirCase{"C:\\APP.EXE", "C:\\"},
                                           ProgramDirCase{"D:\\TOOLS\\APP.EXE", "D:\\TOOLS\\"},
                                           ProgramDirCase{"APP.EXE", ""}, ProgramDirCase{"", ""},
                                           ProgramDirCase{"C:APP.EXE", "C:"}, ProgramDirCase{"\\APP.EXE", "\\"},
                                           ProgramDirCase{"/usr/bin/koravel", "/usr/bin/"},
                                           ProgramDirCase{"/koravel", "/"},
                                           ProgramDirCase{"/home/me/tuner/build/koravel", "/home/me/tuner/build/"}));

TEST(ProgramDirLength, ALongFolderIsKeptWhole) {
    const std::string folder = "/" + std::string(300, 'x') + "/";
    EXPECT_EQ(app::programDirOf(folder + "koravel"), folder);
}

}  // namespace
