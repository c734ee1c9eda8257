#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>

#include "app/Commands.h"
#include "app/ToolIcons.h"
#include "views/DataFileKinds.h"

namespace views {
class ViewBase;
}

namespace app {

class Program;

// One view the program can show, with all that the program's steps need to know of it: the
// toolbar's view buttons, the view commands, the data file named at start-up and the frame
// cycle all read this row, so a new view is a row here plus its own files.
struct ViewKind {
    std::uint16_t command;                // its view button's command (the views' group)
    const views::DataFileKind* dataFile;  // the kind of file it saves and loads
    const ToolIcon* icon;                 // on its view button
    int buttonX;                          // its view button's left edge, from the toolbar origin
    // Opened by its button, it runs at once; else it opens stopped and the run button starts it.
    bool startsRunning;
    // The frame cycle copies each block, as the card handed it over, into the scope samples.
    bool wantsRawBlock;
    // Makes the view, which draws itself as it is made.
    std::unique_ptr<views::ViewBase> (*make)(Program& program);
    // At start-up, right after the view has loaded a data file: shows what the file holds.
    void (*showLoaded)(Program& program);
};

// The makers and the shows of a loaded file, one of each per view (ViewTable.cpp).
std::unique_ptr<views::ViewBase> makePitchView(Program& program);
std::unique_ptr<views::ViewBase> makeSpectrumView(Program& program);
std::unique_ptr<views::ViewBase> makeOscillogramView(Program& program);
void replayLoadedNotes(Program& program);
void showLoadedSpectrum(Program& program);
void showLoadedWaveform(Program& program);

// The views in the order of their buttons. The first is the one the program starts with, live,
// when no data file is named, and its button starts down.
inline constexpr ViewKind ViewKinds[] = {
    {.command = CmdPitchView,
     .dataFile = &views::kPtcFile,
     .icon = &NoteIcon,
     .buttonX = 214,
     .startsRunning = false,
     .wantsRawBlock = false,
     .make = &makePitchView,
     .showLoaded = &replayLoadedNotes},
    {.command = CmdSpectrumView,
     .dataFile = &views::kSpcFile,
     .icon = &BarGraphIcon,
     .buttonX = 235,
     .startsRunning = true,
     .wantsRawBlock = false,
     .make = &makeSpectrumView,
     .showLoaded = &showLoadedSpectrum},
    {.command = CmdOscillogramView,
     .dataFile = &views::kOscFile,
     .icon = &WaveIcon,
     .buttonX = 256,
     .startsRunning = true,
     .wantsRawBlock = true,
     .make = &makeOscillogramView,
     .showLoaded = &showLoadedWaveform},
};
inline constexpr int kViewCount = static_cast<int>(std::size(ViewKinds));

[[nodiscard]] constexpr const ViewKind& startingView() { return ViewKinds[0]; }

// The row whose button gives this command, or nullptr for a command that opens no view.
[[nodiscard]] constexpr const ViewKind* viewKindOf(std::uint16_t command) {
    for (const ViewKind& kind : ViewKinds)
        if (kind.command == command) return &kind;
    return nullptr;
}

// The row whose view shows this kind of data file, or nullptr.
[[nodiscard]] constexpr const ViewKind* viewKindFor(const views::DataFileKind* dataFile) {
    for (const ViewKind& kind : ViewKinds)
        if (kind.dataFile == dataFile) return &kind;
    return nullptr;
}

}  // namespace app
