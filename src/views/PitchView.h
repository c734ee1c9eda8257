#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "views/PitchRecord.h"
#include "views/ViewBase.h"
#include "views/ViewData.h"

namespace analysis {
class NoteTable;
struct PitchResult;
}  // namespace analysis

namespace views {

class DataFileSaver;

// The pitch-time view: the note of every analysed frame as one step of a line over a grand
// staff, one plot column per frame (a block, or a shorter analysis step), for at most 360 frames after each Draw, with
// a time axis ticked once a second. Each frame also goes into the history that the .ptc file is written from.
//
// Make it with makeWindow (it draws itself then), after the NoteStaff indicator, whose
// staff colour it draws with.
class PitchView : public ViewBase {
public:
    static constexpr uint16_t kBufferBytes = 32768;
    static constexpr uint16_t kMaxFrames = 360;
    static constexpr std::size_t kCapacity = kBufferBytes / sizeof(PitchRecord);
    static constexpr uint16_t kBlockSamples = 1024;

    // Placed at (62, 42)-(424, 143) in the owner, fill colour 15, trace colour 10. current is
    // the frame's result; effectiveRate (samples per second) and the samples from one frame to
    // the next (a block, or a shorter analysis step) space the time ticks. Takes its 32,768-byte
    // buffer; without the memory for it the program ends with exit code 1.
    PitchView(screen::DrawingKit& kit, const platform::Rect& owner, const analysis::PitchResult& current,
              double effectiveRate, std::uint16_t samplesPerColumn = kBlockSamples);

    // The panel, the staff and the time axis afresh; the history is emptied.
    void Draw() override;
    // Records the frame and draws its step, until the 360th frame since Draw.
    void Update() override;

    // Record k (1..count) of the history.
    [[nodiscard]] PitchRecord record(std::size_t k) const;
    // Records 1..count.
    [[nodiscard]] std::vector<PitchRecord> records() const;

    // The .ptc file: Save asks for a name and writes the history; Load reads the notes of a
    // file into the loaded list. Without attached files both do nothing.
    void attachFiles(DataFileSaver& saver, const analysis::NoteTable& table, LoadedNotes& loaded);
    void Save() override;
    void Load(std::string_view fileName) override;

private:
    DataFileSaver* saver_ = nullptr;
    const analysis::NoteTable* noteTable_ = nullptr;
    LoadedNotes* loadedNotes_ = nullptr;
    void storeRecord(std::size_t k, const PitchRecord& record);
    void drawTimeTicks(int l, int t);

    const analysis::PitchResult& current_;
    double effectiveRate_;
    double samplesPerColumn_;
};

}  // namespace views
