#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/LineEditor.h"
#include "machine/KeyCodes.h"
#include "views/DataFileTestSupport.h"
#include "views/OscillogramView.h"
#include "views/SaveFolder.h"
#include "views/ViewRig.h"

namespace {

bool never(const std::string&) { return false; }
bool always(const std::string&) { return true; }

TEST(SaveFolder, TheSettingsFolderIsTakenAsItIsWrittenToOrNot) {
    const views::SaveFolder chosen = views::chooseSaveFolder("/usr/bin/", "/tmp/Tuner Data", never);
    EXPECT_EQ(chosen.folder, "/tmp/Tuner Data");
    EXPECT_EQ(chosen.unwritableProgramDir, "");
}

TEST(SaveFolder, AWritableProgramFolderKeepsTheFiles) {
    const views::SaveFolder chosen = views::chooseSaveFolder("/opt/koravel/", "", always);
    EXPECT_EQ(chosen.folder, "/opt/koravel/");
    EXPECT_EQ(chosen.unwritableProgramDir, "");
}

TEST(SaveFolder, AnUnwritableProgramFolderGivesWayToTheCurrentOne) {
    std::string asked;
    const views::SaveFolder chosen = views::chooseSaveFolder("/usr/bin/", "", [&asked](const std::string& folder) {
        asked = folder;
        return false;
    });
    EXPECT_EQ(asked, "/usr/bin/");
    EXPECT_EQ(chosen.folder, "./");
    EXPECT_EQ(chosen.unwritableProgramDir, "/usr/bin/");
}

// An installed program's folder is never where its saves go, writable (as root) or not, unless
// the settings name it; an unwritable one says so as before.
TEST(SaveFolder, AnInstalledProgramSavesToTheCurrentFolder) {
    struct Case {
        const char* dataDir;
        bool writable;
        const char* folder;
        const char* unwritable;
        const char* installedDir;
    };
    for (const Case& c : {Case{"", true, "./", "", "/usr/bin/"}, Case{"", false, "./", "/usr/bin/", ""},
                          Case{"/tmp/takes", true, "/tmp/takes", "", ""}}) {
        const views::SaveFolder chosen = views::chooseSaveFolder(
            "/usr/bin/", c.dataDir, [&c](const std::string&) { return c.writable; }, true);
        EXPECT_EQ(chosen.folder, c.folder) << c.dataDir << " " << c.writable;
        EXPECT_EQ(chosen.unwritableProgramDir, c.unwritable) << c.dataDir << " " << c.writable;
        EXPECT_EQ(chosen.installedProgramDir, c.installedDir) << c.dataDir << " " << c.writable;
    }
}

TEST(SaveFolder, WritableMeansFilesCanBeMadeThere) {
    const views_test::ScratchFolder scratch("save_folder");
    EXPECT_TRUE(views::folderWritable(scratch.folder()));
    EXPECT_FALSE(views::folderWritable(scratch.file("missing")));
    scratch.write("plain", "x");
    EXPECT_FALSE(views::folderWritable(scratch.file("plain")));  // a file, not a folder
    std::filesystem::permissions(scratch.folder(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    if (::geteuid() != 0) {  // the superuser writes anywhere that is not mounted read-only
        EXPECT_FALSE(views::folderWritable(scratch.folder()));
    }
    std::filesystem::permissions(scratch.folder(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// A saver whose folder stands in for the current one, the program's own being unwritable.
class SaveHereTest : public views_test::ViewRig {
protected:
    views::DataFileSaver hereSaver{prompt.saveDialogue(), scratch.folder(), errors, "/usr/bin/"};
    views::ViewContext hereContext{frame, effectiveRate, settings, prevTrace, scopeSamples, hereSaver};
};

TEST_F(SaveHereTest, AnInstalledProgramsSaveSaysWhyItIsInTheCurrentFolder) {
    views::DataFileSaver installedSaver{prompt.saveDialogue(), scratch.folder(), errors, "", "/usr/bin/"};
    views::ViewContext installedContext{frame, effectiveRate, settings, prevTrace, scopeSamples, installedSaver};
    const auto view = views::makeWindow<views::OscillogramView>(kit, mainRect, installedContext);
    machine.bios().pushKey(machine::keys::kEnter);
    view->Save();
    EXPECT_TRUE(std::filesystem::exists(scratch.file("noname.osc")));
    EXPECT_EQ(errors.str(), "koravel: saved " + scratch.file("noname.osc") + " in the current folder, " +
                                std::filesystem::current_path().string() +
                                ", as the program is installed in /usr/bin/\n");
}

TEST_F(SaveHereTest, ASaveInTheCurrentFolderSaysSoInTheBoxAndOnTheErrorStream) {
    const auto view = views::makeWindow<views::OscillogramView>(kit, mainRect, hereContext);
    machine.bios().pushKey(machine::keys::kEnter);
    std::optional<shell_test::Picture> shown;
    later(machine::kSecond, [this, &shown] { shown = picture(); });
    const std::uint32_t start = machine.bios().ticks();
    view->Save();
    EXPECT_GE(machine.bios().ticks() - start, 36u);
    EXPECT_TRUE(std::filesystem::exists(scratch.file("noname.osc")));
    EXPECT_EQ(errors.str(), "koravel: saved " + scratch.file("noname.osc") + " in the current folder, " +
                                std::filesystem::current_path().string() +
                                ", as the program's folder /usr/bin/ cannot be written to\n");
    // The text in the field's colour inside the box, and no error colour.
    ASSERT_TRUE(shown.has_value());
    const int x = prompt.boxX();
    const int y = prompt.boxY();
    int text = 0;
    int red = 0;
    for (int px = x; px <= x + app::FileNamePrompt::kBoxWidth; ++px) {
        for (int py = y; py <= y + app::FileNamePrompt::kBoxHeight; ++py) {
            text += shown->at(px, py) == app::FileNamePrompt::kTextColour ? 1 : 0;
            red += shown->at(px, py) == app::FileNamePrompt::kErrorColour ? 1 : 0;
        }
    }
    EXPECT_GT(text, 60);
    EXPECT_EQ(red, 0);
    // The box is gone afterwards.
    const shell_test::Picture after = picture();
    int textAfter = 0;
    for (int px = x + 6; px <= x + 6 + 87; ++px) {
        for (int py = y + 4; py <= y + 11; ++py) {
            textAfter += after.at(px, py) == app::FileNamePrompt::kTextColour ? 1 : 0;
        }
    }
    EXPECT_LT(textAfter, text);
}

// The machine's own drive, all it knows when the host could not say where the program lies, is
// no folder of the host's and is never named.
class SaveWithoutProgramFolderTest : public views_test::ViewRig {
protected:
    views::DataFileSaver hereSaver{prompt.saveDialogue(), scratch.folder(), errors, "C:\\"};
    views::ViewContext hereContext{frame, effectiveRate, settings, prevTrace, scopeSamples, hereSaver};
};

TEST_F(SaveWithoutProgramFolderTest, ASaveInTheCurrentFolderSaysTheProgramsFolderWasNotFound) {
    const auto view = views::makeWindow<views::OscillogramView>(kit, mainRect, hereContext);
    machine.bios().pushKey(machine::keys::kEnter);
    view->Save();
    EXPECT_TRUE(std::filesystem::exists(scratch.file("noname.osc")));
    EXPECT_EQ(errors.str(), "koravel: saved " + scratch.file("noname.osc") + " in the current folder, " +
                                std::filesystem::current_path().string() +
                                ", as the program's folder could not be found\n");
}

TEST_F(SaveHereTest, TheTextFitsTheBox) {
    EXPECT_LE(6 + 8 * static_cast<int>(app::FileNamePrompt::kSavedHere.size()), app::FileNamePrompt::kBoxWidth - 4);
}

TEST_F(SaveHereTest, ASaveInTheProgramsFolderSaysNothing) {
    const auto view = views::makeWindow<views::OscillogramView>(kit, mainRect, context);
    machine.bios().pushKey(machine::keys::kEnter);
    const std::uint32_t start = machine.bios().ticks();
    view->Save();
    EXPECT_LT(machine.bios().ticks() - start, 36u);
    EXPECT_TRUE(std::filesystem::exists(scratch.file("noname.osc")));
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
