// Where a save goes when the program's own folder cannot be written to, and how the line on
// standard error names that folder: the host's folder, even one the user may not look into, or
// that it could not be found, never the machine's own drive letter.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "e2e/E2eSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* what;
    // Runs the program: $PROGRAM stands for it; the case is skipped unless `possible` succeeds.
    std::string runner;
    std::string possible;
    std::string folderSaid;  // the end of the line; $PROGRAMDIR stands for the program's folder
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }

void replace(std::string& text, const std::string& word, const std::string& by) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

class ProgramFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolder, ASaveInTheCurrentFolderNamesTheHostsFolderOrNone) {
    const FolderCase& c = GetParam();
    WorkDir dir;
    // A copy of the program in a folder only its owner may enter, and the save button pressed.
    const fs::path programDir = dir.path() / "closed" / "bin";
    fs::create_directories(programDir);
    const std::string program = (programDir / "koravel").string();
    fs::copy_file(KORAVEL_BINARY, program);
    fs::permissions(dir.path() / "closed", fs::perms::owner_all);
    fs::permissions(programDir, fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directories(dir.path() / "here");
    fs::permissions(dir.path() / "here", fs::perms::all);
    dir.write("here/save.script",
              "at 1.5 click 238 337\nat 3.5 move 130 300\nat 3.6 click 309 337\nat 4.4 key Enter\nat 7.5 quit\n");
    fs::permissions(dir.path() / "here" / "save.script", fs::perms::all);

    std::string possible = c.possible;
    replace(possible, "$PROGRAM", shellQuoted(program));
    std::string command = "cd " + shellQuoted(dir.file("here")) + " && " + c.runner;
    replace(command, "$PROGRAM", shellQuoted(program));
    const bool canRun = std::system(("(" + possible + ") >/dev/null 2>&1").c_str()) == 0;
    if (!canRun) {
        fs::permissions(programDir, fs::perms::owner_all);
        GTEST_SKIP() << c.what << ": this system cannot run it (" << c.possible << ")";
    }
    command += " --headless --input=tone:440 --script=save.script >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    fs::permissions(programDir, fs::perms::owner_all);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << c.what << ": " << dir.read("here/err.txt");
    EXPECT_TRUE(fs::exists(dir.path() / "here" / "noname.ptc")) << c.what;
    std::string said = c.folderSaid;
    replace(said, "$PROGRAMDIR", fs::canonical(programDir).string() + "/");
    EXPECT_EQ(dir.read("here/err.txt"), "koravel: saved ./noname.ptc in the current folder, " +
                                            fs::canonical(dir.path() / "here").string() + ", " + said + "\n")
        << c.what;
}

const std::string kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups --";
const std::string kWithoutProc = "unshare -m sh -c 'mount -t tmpfs none /proc && exec \"$0\" \"$@\"'";

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramFolder,
    ::testing::Values(
        // The superuser writes anywhere, and is let into any folder: the program runs as nobody.
        FolderCase{"a folder on the way the user may not enter", kAsNobody + " $PROGRAM",
                   "test $(id -u) -eq 0 && " + kAsNobody + " $PROGRAM --version",
                   "as the program's folder $PROGRAMDIR cannot be written to"},
        // Without /proc the host cannot tell the program where it lies.
        FolderCase{"a system that does not say where the program is", kWithoutProc + " $PROGRAM",
                   kWithoutProc + " $PROGRAM --version", "as the program's folder could not be found"}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return "case" + std::to_string(param.index); });

}  // namespace
}  // namespace e2e
