#include "app/ViewTable.h"

#include <iostream>

#include "analysis/Normalise.h"
#include "app/Program.h"
#include "views/DataFilePath.h"
#include "views/OscillogramView.h"
#include "views/PitchView.h"
#include "views/SaveFolder.h"
#include "views/SpectrumView.h"

namespace app {

views::ViewContext Program::viewContext() {
    if (!fileNamePrompt) fileNamePrompt.emplace(kit, MainRect());
    if (!dataFileSaver) {
        views::SaveFolder where =
            views::chooseSaveFolder(values.ProgramDir, Settings.dataDir.view(), views::folderWritable, installed);
        dataFileSaver.emplace(fileNamePrompt->saveDialogue(), std::move(where.folder), std::cerr,
                              std::move(where.unwritableProgramDir), std::move(where.installedProgramDir));
    }
    return {frame, values.EffectiveRate, Settings, prevTrace, scopeSamples, *dataFileSaver};
}

void Program::makeView(const ViewKind& kind) {
    CurrentView = kind.make(*this);
    currentView_ = &kind;
}

bool Program::viewWantsRawBlock() const { return currentView_ && currentView_->wantsRawBlock; }

std::unique_ptr<views::ViewBase> makePitchView(Program& p) {
    auto view = views::makeWindow<views::PitchView>(p.kit, p.MainRect(), p.PitchResult, p.values.EffectiveRate,
                                                    p.Settings.blockStep);
    view->attachFiles(p.viewContext().saver, p.NoteTable, p.loadedNotes);
    return view;
}

std::unique_ptr<views::ViewBase> makeSpectrumView(Program& p) {
    return views::makeWindow<views::SpectrumView>(p.kit, p.MainRect(), p.viewContext());
}

std::unique_ptr<views::ViewBase> makeOscillogramView(Program& p) {
    return views::makeWindow<views::OscillogramView>(p.kit, p.MainRect(), p.viewContext());
}

void replayLoadedNotes(Program& p) {
    // The notes are replayed through the view; its records get the replay's own ticks.
    p.CurrentView->count = 0;
    for (std::size_t i = 0; i < p.loadedNotes.count; ++i) {
        p.PitchResult.note = p.loadedNotes.notes[i];
        p.PitchResult.outOfRange = p.loadedNotes.notes[i] == 0;
        p.CurrentView->Update();
    }
}

constexpr double kLoadedSpectrumGain = analysis::NormTarget / 128.0;

void showLoadedSpectrum(Program& p) {
    // A file keeps the powers of a normalised block but not the block's gain. At 1024, the
    // gain of a block of 1/8 of a step, a saved spectrum stood a fiftieth of its live height and
    // looked empty; it is shown as the spectrum of a full-scale block (peak 128, scaled by 64).
    p.frame.gain = kLoadedSpectrumGain;
    p.CurrentView->Update();
}

void showLoadedWaveform(Program& p) { p.CurrentView->Update(); }

}  // namespace app
