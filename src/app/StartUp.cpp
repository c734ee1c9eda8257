#include <cmath>

#include "analysis/Normalise.h"
#include "app/Program.h"
#include "machine/Pc.h"
#include "settings/SettingsTable.h"
#include "views/CentsMeter.h"
#include "views/FrequencyDisplay.h"
#include "views/NoteNameDisplay.h"
#include "views/NoteStaff.h"

namespace app {

namespace {
// The analysis frame: Hann window, samples of the card's full 8-bit range.
constexpr std::uint8_t kHannWindow = 2;
constexpr std::int16_t kFullScaleMax = 128;
constexpr std::int16_t kFullScaleMin = -128;
// The software cursor's image is kept to what the kit's save-under holds.
constexpr int kCursorBytesPerRow = 8;
constexpr int kCursorRows = 64;
// The colour the note staff erases with: the white of its panel.
constexpr std::int16_t kNoteEraseColour = 15;
}  // namespace

Program::Program(machine::Pc& m, std::string firstArgument)
    : machine(m),
      argument(std::move(firstArgument)),
      timer(m),
      soundCard(m),
      calibration(m, soundCard, timer),
      drawing(m),
      videoModeLayer(m, drawing.mouse),
      palette(m, drawing.library) {}

Program::~Program() = default;

void Program::run() {
    initSubsystems();
    startUp();
    drawMainBody();
    runMainLoop();
    shutDown();
}

void Program::initSubsystems() {
    // The settings unit's start (environment detection, key hashes) has nothing to find here:
    // there is neither OS/2 nor Windows, and the reader builds its table when it reads.
    values.UnderOS2 = false;
    values.UnderWindows = false;
    timer.TimerInit();
    // Detection does not read the settings file: it has not been read yet.
    soundCard.SbOpen();
    graphics.Start();
    // The video-mode layer has nothing to set up before it is activated.
    mouse.initEvents();
    machine.dos().exitChain().install([this] { mouse.doneEvents(); });
}

void Program::startUp() {
    machine::Dos& dos = machine.dos();
    // Read through DOS and validated; a missing file leaves the defaults.
    Settings = settings::loadSettings(dos.openFile(kSettingsFile).get());
    dos.printLine(kBanner);
    if (!mouse.MousePresent()) {
        dos.printLine("");
        dos.printLine("Mouse driver is not installed!");
    }

    analysis::NoteTableSettings tuning;
    tuning.referencePitch = Settings.ReferencePitch;
    tuning.referenceNote = Settings.ReferenceNoteIndex;
    tuning.temperamentKey = Settings.TemperamentKeyIndex;
    tuning.stretchKind = Settings.StretchKind;
    for (std::size_t i = 0; i < tuning.temperament.size(); ++i)
        tuning.temperament[i] = Settings.Temperament.signedEntry(i + 1);
    analysis::BuildNoteTable(NoteTable, tuning);
    const analysis::NoteRange range =
        analysis::deriveNoteRange(NoteTable, Settings.LowFrequency, Settings.HighFrequency);
    values.LowNote = range.lowNote;
    values.HighNote = range.highNote;

    values.ProgramDir = programDirOf(dos.programPath());

    samples = analysis::FrameCreate(frame, kBlockLength, kHannWindow, kFullScaleMax, kFullScaleMin,
                                    dos.heap().largestFreeBlock());
    values.InterpolationFactor = analysis::InterpolationFactor(kBlockLength);
    if (!samples) dos.terminate(kFailureExitCode);

    setSamplingRate();
    if (soundCard.Card().dspVersion >= 0x0300) soundCard.SbSetupMixer();
    values.SmoothingFactor = smoothingFactorOf(Settings.TimeConstant, values.EffectiveRate, Settings.blockStep);
    const analysis::PitchSettings pitch{values.LowNote, values.HighNote, values.SmoothingFactor,
                                        values.InterpolationFactor};
    if (Settings.estimatorKind == settings::EstimatorKind::Harmonic) {
        estimator.emplace(std::in_place_type<analysis::HarmonicEstimator>, NoteTable, pitch, kBlockLength);
    } else {
        estimator.emplace(std::in_place_type<analysis::PitchEstimator>, NoteTable, pitch);
    }

    graphics.InitGraphics();
    mouse.limitCursorImage(kCursorBytesPerRow, kCursorRows);
    if (mouse.MousePresent()) mouse.InitMouseKit();
    videoModeLayer.selectMode(platform::VideoModeLayer::Vga640x480Entry);
    if (!videoModeLayer.activate()) dos.terminate(0);  // silently, as the layer gives no reason
    palette.SavePalette();
    glyphs.EraseColour = kNoteEraseColour;
    if (mouse.MouseActive()) mouse.StartClock();
    library.setTextJustify(platform::RightText, platform::BottomText);
    palette.SetPalette16(screen::ProgramPalette);
    if (Settings.GreyScale) palette.SetGreyPalette();
}

void Program::setSamplingRate() {
    machine::Dos& dos = machine.dos();
    if (Settings.CalibrateTimers && !values.UnderOS2 && !values.UnderWindows) {
        dos.printLine("");
        dos.printLine("Wait while calibrating timers");
        values.EffectiveRate = calibration.SbMeasureRate(Settings.SampleRate);
        values.ActualRate = soundCard.ActualRate();
        if (!rateWithinTolerance(values.EffectiveRate, values.ActualRate)) {
            dos.printLine("Warning! Soundcard and system timers could not be synchronized");
            dos.printLine("(This is possible if working in Windows)");
            dos.terminate(kFailureExitCode);
        }
        return;
    }
    soundCard.SbSetRate(Settings.SampleRate);
    values.ActualRate = soundCard.ActualRate();
    values.EffectiveRate = correctedRate(values.ActualRate, Settings.RateCorrection);
}

}  // namespace app
