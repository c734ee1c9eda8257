#include "host/run/InstalledProgram.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/run/LiveParts.h"

namespace {

namespace fs = std::filesystem;

// A tree laid out as `cmake --install` lays it out under some prefix, or as a build tree.
class InstalledProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's tree.
        root = fs::temp_directory_path() / ("koravel_installed_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        program = (root / "bin" / "koravel").string();
        touch(program);
    }
    void TearDown() override { fs::remove_all(root); }
    static void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream{path} << "x";
    }
    // The candidates come in search order: front is the place beside the program, back the one
    // under the library folder.
    [[nodiscard]] std::string moduleBeside() const { return host::liveModuleCandidates(program).front(); }
    [[nodiscard]] std::string moduleInstalled() const { return host::liveModuleCandidates(program).back(); }

    fs::path root;
    std::string program;
};

TEST_F(InstalledProgramTest, TheModuleUnderTheLibraryFolderMeansInstalled) {
    touch(moduleInstalled());
    EXPECT_TRUE(host::isInstalledProgram(program));
}

TEST_F(InstalledProgramTest, TheModuleBesideItMeansABuildTreeOrAFolderOfItsOwn) {
    touch(moduleBeside());
    EXPECT_FALSE(host::isInstalledProgram(program));
    // Both modules exist now, and the one beside the program still decides.
    touch(moduleInstalled());
    EXPECT_FALSE(host::isInstalledProgram(program));
}

TEST_F(InstalledProgramTest, NoModuleAtAllIsNotInstalled) {
    EXPECT_FALSE(host::isInstalledProgram(program));
    // An empty path has no candidate places, so the answer is no.
    EXPECT_FALSE(host::isInstalledProgram(""));
}

}  // namespace
