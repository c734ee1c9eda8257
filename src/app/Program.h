#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/AnalysisFrame.h"
#include "analysis/HarmonicEstimator.h"
#include "analysis/NoteTable.h"
#include "analysis/PitchEstimator.h"
#include "analysis/PitchResult.h"
#include "app/FileNamePrompt.h"
#include "app/MainWindow.h"
#include "app/ProgramHooks.h"
#include "app/ProgramValues.h"
#include "app/Toolbar.h"
#include "app/Version.h"
#include "audio/RateCalibration.h"
#include "audio/SoundBlaster.h"
#include "audio/SystemTimer.h"
#include "platform/Event.h"
#include "platform/Rect.h"
#include "platform/VideoModeLayer.h"
#include "screen/DrawingStack.h"
#include "screen/Palette.h"
#include "settings/Settings.h"
#include "views/DataFileSaver.h"
#include "views/ViewBase.h"
#include "views/ViewContext.h"
#include "views/ViewData.h"

namespace machine {
class Pc;
}
namespace views {
class CentsMeter;
class FrequencyDisplay;
class NoteStaff;
class NoteNameDisplay;
}  // namespace views

namespace app {

struct ViewKind;

// The tuner: every object it keeps for the whole run, in one record built on the machine it
// runs on and its first command-line argument. run() is the program from its first step to its
// last; the steps are public so that a test can drive them one by one on a fresh machine.
//
// The program ends in one of two ways: run() returns after the quit command (exit code 0), or a
// start-up failure ends it through DOS's terminate with its exit code. The exit chain (timer,
// sound card, event drivers) runs after either, in the machine.
class Program {
public:
    static constexpr const char* kSettingsFile = "KORAVEL.INI";
    static constexpr const char* kBanner = "KORAVEL 1.03";
    static_assert(std::string_view(kBanner).ends_with(kVersion), "the banner gives the version");
    static constexpr std::uint16_t kBlockLength = 1024;
    static constexpr std::uint16_t kSpectrumBins = kBlockLength / 2;
    // A block whose largest sample is no more than this is silence.
    static constexpr std::int16_t kSilencePeak = 4;
    static constexpr int kFailureExitCode = 1;

    Program(machine::Pc& machine, std::string argument);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Subsystems, start-up sequence, main body, main loop, shutdown.
    void run();

    // The subsystems in the order they must come up (each may end the program).
    void initSubsystems();
    // The start-up sequence, from reading the settings to the program's palette.
    void startUp();
    // Background, cursor hook, geometry, toolbar, main window with its windows and first view.
    void drawMainBody();
    // Until the quit command.
    void runMainLoop();
    // Gives back the screen, the palette and the mouse, in order. The exit chain does the rest.
    void shutDown();

    // One pass of the main loop: at most one event and its command, then a frame cycle unless
    // paused. Returns false after the pass in which the quit command came.
    bool mainLoopPass();
    // Fetches the next event and turns a left click on the title bar or a button, or Esc, into
    // a command event.
    void fetchEvent(platform::Event& event);
    void executeCommand(std::uint16_t command);
    // Capture, analysis and display of one block.
    void frameCycle();
    // The frame's block from the card into the frame's samples: the samples handed over, which
    // are the whole block but in the frames of a step shorter than a block (BLOCKSTEP), where
    // they are the step's that end it.
    std::span<const std::int16_t> fetchBlock();
    // What the frame cycle shows of an input that gives no sound (why, as the hook tells it): the
    // title bar says "no sound input" and a line at the top of the view names the device and the
    // reason, for as long as it lasts; empty takes both away, the view drawn afresh.
    void showInputNotice(const std::string& why);
    // The view the program starts with: a data file's view when the argument names one, else
    // the live pitch view.
    void openInitialView(std::string_view argument);

    // The objects, as the rest of the program and the tests read them.
    machine::Pc& machine;
    const std::string argument;

    settings::Settings Settings;
    audio::SystemTimer timer;
    audio::SoundBlaster soundCard;
    audio::RateCalibration calibration;
    // The drawing stack, and its parts under the names the program's steps use.
    screen::DrawingStack drawing;
    platform::GraphLibrary& library = drawing.library;
    platform::MouseKit& mouse = drawing.mouse;
    screen::Primitives& primitives = drawing.primitives;
    screen::GlyphDrawing& glyphs = drawing.glyphs;
    screen::GraphicsMode& graphics = drawing.graphics;
    screen::DrawingKit& kit = drawing.kit;
    platform::VideoModeLayer videoModeLayer;
    screen::Palette palette;

    ProgramValues values;
    analysis::AnalysisFrame frame;
    std::int16_t* samples = nullptr;  // the frame's sample buffer, which the card fills
    analysis::NoteTable NoteTable;
    // The estimator the settings chose: the original rule, or the harmonic one, which also keeps
    // a copy of each normalised block.
    std::optional<std::variant<analysis::PitchEstimator, analysis::HarmonicEstimator>> estimator;
    analysis::PitchResult PitchResult;
    analysis::PitchResult savedResult;  // the result before this frame's estimate

    views::PrevTrace prevTrace;
    views::ScopeSamples scopeSamples;
    views::LoadedNotes loadedNotes;
    // The save prompt on the main window's frame and the writer into the data folder; made with
    // the first view that saves.
    std::optional<FileNamePrompt> fileNamePrompt;
    std::optional<views::DataFileSaver> dataFileSaver;

    // The main window holds MainRect, TitleRect and the toolbar; made in the main body, once
    // the settings are known.
    std::optional<MainWindow> mainWindow;
    std::unique_ptr<views::FrequencyDisplay> frequencyDisplay;
    std::unique_ptr<views::CentsMeter> centsMeter;
    std::unique_ptr<views::NoteStaff> noteStaff;
    // Only with NOTENAME on.
    std::unique_ptr<views::NoteNameDisplay> noteNameDisplay;
    std::unique_ptr<views::ViewBase> CurrentView;

    bool paused = false;
    bool stopped = true;
    bool quitting = false;
    std::uint64_t framesRun = 0;

    ProgramHooks hooks;
    // The program runs from where it was installed (the host tells), so its saves go to the
    // current folder rather than beside it, unless DATADIR names a folder.
    bool installed = false;
    // The starting view runs from the first frame instead of waiting for the run button: the host
    // sets it for an audio file played in the window, which would otherwise go by undrawn.
    bool runsAtStart = false;

    [[nodiscard]] Toolbar& toolbar() { return mainWindow->toolbar; }
    [[nodiscard]] const platform::Rect& MainRect() const { return mainWindow->MainRect; }
    [[nodiscard]] const platform::Rect& TitleRect() const { return mainWindow->TitleRect; }
    // What the spectrum and oscillogram views share with the program; the first call makes the
    // save prompt and the data-file saver.
    [[nodiscard]] views::ViewContext viewContext();

private:
    void setSamplingRate();
    void createIndicators();
    // The view command: the view of this kind, unless it is open already.
    void openView(const ViewKind& kind);
    // Makes the view of this kind the current one (it draws itself as it is made).
    void makeView(const ViewKind& kind);
    [[nodiscard]] bool viewWantsRawBlock() const;
    // A data file's view shown at start-up: paused, with its view button down.
    void showPausedFile(std::uint16_t viewCommand);

    // With a shorter step, the latest block as the card handed it over, slid by each step, and
    // the length of the transfer running: a whole block for the first two frames, then a step.
    std::array<std::int16_t, kBlockLength> latestBlock_{};
    std::uint16_t transferLength_ = kBlockLength;
    double heardBefore_ = 0.0;  // seconds of this frame's block handed over before this frame

    const ViewKind* currentView_ = nullptr;  // the row of CurrentView
    std::string inputNotice_;                // the reason shown, empty when none is
};

}  // namespace app
