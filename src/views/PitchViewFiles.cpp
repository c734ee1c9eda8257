// The pitch view's data file: the history out as a .ptc file, a file's notes in.
#include <string>

#include "views/DataFileSaver.h"
#include "views/PitchView.h"
#include "views/PtcFile.h"

namespace views {

void PitchView::attachFiles(DataFileSaver& saver, const analysis::NoteTable& table, LoadedNotes& loaded) {
    saver_ = &saver;
    noteTable_ = &table;
    loadedNotes_ = &loaded;
}

void PitchView::Save() {
    if (saver_ == nullptr) return;
    saver_->save("ptc", [this] { return ptcText(records(), *noteTable_); });
}

void PitchView::Load(std::string_view fileName) {
    if (noteTable_ == nullptr) return;
    loadPtc(std::string(fileName), *noteTable_, *loadedNotes_);
}

}  // namespace views
