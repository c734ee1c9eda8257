#include <iostream>

#include "app/Program.h"
#include "views/OscillogramView.h"
#include "views/SaveFolder.h"
#include "views/SpectrumView.h"

namespace app {

views::ViewContext Program::viewContext() {
    if (!fileNamePrompt) fileNamePrompt.emplace(kit, MainRect());
    if (!dataFileSaver) {
        views::SaveFolder where = views::chooseSaveFolder(values.ProgramDir, Settings.dataDir.view());
        dataFileSaver.emplace(*fileNamePrompt, std::move(where.folder), std::cerr, std::move(where.unwritableProgramDir));
    }
    return {frame, values.EffectiveRate, Settings, prevTrace, scopeSamples, *dataFileSaver};
}

std::unique_ptr<ViewBase> Program::makeSpectrumView() {
    return makeWindow<views::SpectrumView>(kit, MainRect(), viewContext());
}

std::unique_ptr<ViewBase> Program::makeOscillogramView() {
    return makeWindow<views::OscillogramView>(kit, MainRect(), viewContext());
}

}  // namespace app
