// The tuner's start on fresh machines: the console lines in their order, the values start-up
// derives, the exit codes of its failures, and what shutdown leaves behind.
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "StartUpFixture.h"
#include "machine/DisplaySink.h"
#include "machine/KeyCodes.h"

namespace app_test {
namespace {

using Lines = std::vector<std::string>;

const std::string kBanner = "KORAVEL 1.03";

TEST(StartUp, AQuitRightAwayPrintsTheBannerCalibratesAndEndsWithZero) {
    TunerRig rig;
    rig.key(machine::keys::kEsc);
    const int code = rig.run([](app::Program& p) { p.run(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rig.console(), (Lines{kBanner, "", "Wait while calibrating timers"}));
    EXPECT_EQ(rig.program().framesRun, 1u);  // the quitting pass still shows its frame
}

TEST(StartUp, WithoutAMouseDriverItSaysSoAndGoesOn) {
    machine::MachineConfig config;
    config.mouseInstalled = false;
    TunerRig rig(config);
    rig.key(machine::keys::kEsc);
    EXPECT_EQ(rig.run([](app::Program& p) { p.run(); }), 0);
    EXPECT_EQ(rig.console(),
              (Lines{kBanner, "", "Mouse driver is not installed!", "", "Wait while calibrating timers"}));
    EXPECT_FALSE(rig.program().mouse.MouseActive());
}

TEST(StartUp, WithoutASoundCardItEndsWithOneBeforeTheBanner) {
    machine::MachineConfig config;
    config.soundCard.present = false;
    TunerRig rig(config);
    EXPECT_EQ(rig.run([](app::Program& p) { p.run(); }), 1);
    EXPECT_EQ(rig.console(), (Lines{"SoundBlaster is not detected."}));
}

TEST(StartUp, AFrameWithoutMemoryEndsWithOneAndNoWord) {
    machine::MachineConfig config;
    // The card's buffer fits exactly on a 64 KB boundary; what is left is less than the frame
    // needs.
    config.dos.heapStart = 0x2000;
    config.dos.heapEnd = 0x2500;
    TunerRig rig(config);
    EXPECT_EQ(rig.run([](app::Program& p) { p.run(); }), 1);
    EXPECT_EQ(rig.console(), (Lines{kBanner}));
    EXPECT_EQ(rig.machine().videoBios().mode(), machine::VideoBios::kTextMode);
}

class RefusingDisplay : public machine::DisplaySink {
public:
    bool enterMode(std::uint8_t mode, std::string& reason) override {
        if (mode != machine::VideoBios::kGraphicsMode) return true;
        reason = "no display here";
        return false;
    }
};

TEST(StartUp, AGraphicsModeThatCannotStartIsReportedWithOne) {
    TunerRig rig;
    RefusingDisplay display;
    rig.machine().setDisplay(&display);
    EXPECT_EQ(rig.run([](app::Program& p) { p.run(); }), 1);
    const Lines lines = rig.console();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Wait while calibrating timers");
    EXPECT_EQ(lines[3].rfind("Graphics init error: ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("no display here"), std::string::npos) << lines[3];
}

TEST(StartUp, DefaultValues) {
    TunerRig rig;
    rig.run([](app::Program& p) {
        p.initSubsystems();
        p.startUp();
    });
    const app::ProgramValues& v = rig.program().values;
    EXPECT_EQ(v.ActualRate, 10309);
    EXPECT_NEAR(v.EffectiveRate, 10309.0, 10309.0 * 0.001);  // measured on the machine's clock
    EXPECT_EQ(v.LowNote, 10);
    EXPECT_EQ(v.HighNote, 97);
    EXPECT_EQ(v.SmoothingFactor, 0.0);
    EXPECT_NEAR(v.InterpolationFactor, 1.5026113, 1e-7);
    EXPECT_FALSE(v.UnderOS2);
    EXPECT_FALSE(v.UnderWindows);
    EXPECT_EQ(v.ProgramDir, "C:\\");  // the machine's own idea of where the program lies
    EXPECT_NEAR(rig.program().NoteTable[58], 440.0, 1e-9);
}

TEST(StartUp, TheProgramFolderComesFromTheRealPath) {
    machine::MachineConfig config;
    config.dos.programPath = "/usr/local/bin/koravel";
    TunerRig rig(config);
    rig.run([](app::Program& p) {
        p.initSubsystems();
        p.startUp();
    });
    EXPECT_EQ(rig.program().values.ProgramDir, "/usr/local/bin/");
}

struct RateCase {
    const char* settings;
    std::uint16_t actualRate;
    double effectiveRate;
    double smoothingFactor;
};

class UncalibratedRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(UncalibratedRate, ComesFromTheTimeConstantAndTheCorrection) {
    TunerRig rig;
    rig.folder().writeSettings(GetParam().settings);
    rig.run([](app::Program& p) {
        p.initSubsystems();
        p.startUp();
    });
    const app::ProgramValues& v = rig.program().values;
    EXPECT_EQ(v.ActualRate, GetParam().actualRate);
    EXPECT_NEAR(v.EffectiveRate, GetParam().effectiveRate, 1e-9 * GetParam().effectiveRate);
    EXPECT_NEAR(v.SmoothingFactor, GetParam().smoothingFactor, 0.000005);
    // Without a measurement nobody is asked to wait.
    EXPECT_EQ(rig.console(), (Lines{kBanner}));
}

INSTANTIATE_TEST_SUITE_P(Settings, UncalibratedRate,
                         ::testing::Values(RateCase{"CALIBRATE=OFF\n", 10309, 10309.0, 0.0},
                                           RateCase{"CALIBRATE=OFF\nSAMPLERATE=22050\n", 22222, 22222.0, 0.0},
                                           RateCase{"CALIBRATE=OFF\nSAMPLERATE=22050\nMANUALCORRECTION=100\n", 22222,
                                                    22222.0 * std::pow(2.0, 1.0 / 12.0), 0.0},
                                           RateCase{"CALIBRATE=OFF\nMANUALCORRECTION=-100\n", 10309,
                                                    10309.0 / std::pow(2.0, 1.0 / 12.0), 0.0},
                                           RateCase{"CALIBRATE=OFF\nSMOOTHING=0.1\n", 10309, 10309.0, 0.37035}));

TEST(StartUp, TheSettingsFileMovesTheReferencePitch) {
    TunerRig rig;
    rig.folder().writeSettings("STANDARDPITCH=442\n");
    rig.run([](app::Program& p) {
        p.initSubsystems();
        p.startUp();
    });
    EXPECT_NEAR(rig.program().NoteTable[58], 442.0, 1e-9);
}

TEST(StartUp, TheEstimatorSettingChoosesTheEstimator) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false}, {"ESTIMATOR=PEAK\n", false}, {"ESTIMATOR=harmonic\n", true}, {"ESTIMATOR=YIN\n", false}};
    for (const auto& [settings, harmonic] : cases) {
        TunerRig rig;
        rig.folder().writeSettings(settings);
        rig.run([](app::Program& p) {
            p.initSubsystems();
            p.startUp();
        });
        ASSERT_TRUE(rig.program().estimator.has_value()) << settings;
        EXPECT_EQ(std::holds_alternative<analysis::HarmonicEstimator>(*rig.program().estimator), harmonic) << settings;
    }
}

TEST(StartUp, TheExitChainGivesBackEventDriversCardAndTimer) {
    TunerRig rig;
    std::size_t installed = 0;
    rig.key(machine::keys::kEsc);
    const int code = rig.run([&](app::Program& p) {
        p.initSubsystems();
        installed = rig.machine().dos().exitChain().size();
        p.startUp();
        p.drawMainBody();
        p.runMainLoop();
        p.shutDown();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(installed, 3u);  // timer, sound card, event drivers
    EXPECT_EQ(rig.machine().dos().exitChain().size(), 0u);
    EXPECT_FALSE(rig.machine().soundCard()->transferring());
    EXPECT_EQ(rig.machine().videoBios().mode(), machine::VideoBios::kTextMode);
    EXPECT_FALSE(rig.program().mouse.MouseActive());
}

TEST(StartUp, TheMainWindowAndItsToolbarStandWhereTheyOpen) {
    TunerRig rig;
    rig.runToMainLoop([](app::Program& p) {
        EXPECT_EQ(p.MainRect(), platform::makeRect(108, 120, 552, 357));
        // The title bar is (6, 6)-(438, 20) within the window, 6 pixels in from either side.
        EXPECT_EQ(p.TitleRect(), platform::makeRect(114, 126, 546, 140));
        EXPECT_EQ(p.toolbar().origin().x, 229);
        EXPECT_EQ(p.toolbar().origin().y, 328);
        EXPECT_FALSE(p.paused);
        EXPECT_TRUE(p.stopped);
        ASSERT_NE(p.CurrentView, nullptr);
    });
}

}  // namespace
}  // namespace app_test
