#include <iostream>

#include "app/Program.h"
#include "views/DataFilePath.h"
#include "views/OscillogramView.h"
#include "views/SpectrumView.h"

namespace app {

views::ViewContext Program::viewContext() {
    if (!fileNamePrompt) fileNamePrompt.emplace(kit, MainRect());
    if (!dataFileSaver)
        dataFileSaver.emplace(fileNamePrompt->saveDialogue(), views::dataFolder(values.ProgramDir, Settings.dataDir.view()), std::cerr);
    return {frame, values.EffectiveRate, Settings, prevTrace, scopeSamples, *dataFileSaver};
}

std::unique_ptr<views::ViewBase> Program::makeSpectrumView() {
    return views::makeWindow<views::SpectrumView>(kit, MainRect(), viewContext());
}

std::unique_ptr<views::ViewBase> Program::makeOscillogramView() {
    return views::makeWindow<views::OscillogramView>(kit, MainRect(), viewContext());
}

}  // namespace app
