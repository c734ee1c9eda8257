#pragma once

#include <cstdint>

#include "settings/ByteList.h"
#include "settings/Text.h"

namespace settings {

// Which rule names the pitch of a block: the lowest strong spectral peak (the original rule),
// or the periodicity of the block checked against its harmonics.
enum class EstimatorKind : std::uint8_t { Peak = 0, Harmonic = 1 };

// The program's settings, each with its default. Start-up reads the settings file into one
// such record, validates it, and from then on nothing writes it.
struct Settings {
    static constexpr std::size_t kTemperamentLength = 12;
    static constexpr std::size_t kNoteTextCapacity = 2;
    static constexpr std::size_t kDataDirCapacity = 255;
    // Longer than any estimator's name, so that a longer word is not cut into a known one.
    static constexpr std::size_t kEstimatorCapacity = 16;
    // The step of back-to-back blocks: each analysed block is one transfer of the card.
    static constexpr std::uint16_t kWholeBlockStep = 1024;

    bool SpectrumLogScale = false;     // spectrum view on a logarithmic scale
    bool CalibrateTimers = true;       // measure the real sampling rate at start-up
    bool ClockCursor = true;           // outside the main window the cursor shows the time of day
    std::uint16_t SampleRate = 10240;  // requested sampling rate, Hz
    // Cents from equal temperament of the twelve notes, as signed bytes; entry 1 belongs to the
    // note named by TemperamentKey, entry 2 to the next semitone up, wrapping from B to C.
    ByteList<kTemperamentLength> Temperament{};
    double ReferencePitch = 440.0;                // A of octave 4, Hz
    Text TemperamentKey{kNoteTextCapacity, "C"};  // note at which the Temperament list starts
    std::uint16_t TemperamentKeyIndex = 1;        // 1..12, set by validation
    Text ReferenceNote{kNoteTextCapacity, "A"};   // note that keeps its equal-tempered pitch
    std::uint16_t ReferenceNoteIndex = 10;        // 1..12, set by validation
    std::uint8_t StretchKind = 0;                 // 0 none, 1..3 a built-in stretch curve
    std::int8_t RateCorrection = 0;               // cents, applied to the card's rate when it is not measured
    double LowFrequency = 27.5;                   // lower limit of the accepted pitch range, Hz
    double HighFrequency = 4186.0;                // upper limit, Hz
    double TimeConstant = 0.0;                    // seconds of smoothing of the cents read-out; 0 = off
    double SpectrumGain = 2.0;                    // gain of the linear spectrum display
    bool GreyScale = false;                       // grey-shade palette

    // Our own: the folder data files are written to, as written in the file; empty = the
    // program's own folder.
    Text dataDir{kDataDirCapacity};
    // Our own: the estimator's name as the file gives it (canonical form), and the estimator it
    // selects, set by validation; any name but HARMONIC selects the original rule.
    Text estimator{kEstimatorCapacity, "PEAK"};
    EstimatorKind estimatorKind = EstimatorKind::Peak;
    // Our own: the note's name, octave and cents also drawn as large text.
    bool noteName = false;
    // Our own: samples between the starts of two analysed blocks. A block is 1024 samples; a
    // shorter step analyses the latest 1024 every step (128, 256 or 512; any other value is 1024).
    std::uint16_t blockStep = kWholeBlockStep;
};

}  // namespace settings
