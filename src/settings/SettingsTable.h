#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string_view>

#include "settings/KeyHashTable.h"
#include "settings/Settings.h"
#include "settings/SettingsEntry.h"

namespace settings {

// Key hashes of the settings table. The original keys are known by these hashes only;
// the names beside them are the canonical keys that give those hashes, the keys users write.
namespace keys {
inline constexpr std::uint32_t kSpectrumLogScale = 0x555CEB08u;  // LOGSPECTRUM
inline constexpr std::uint32_t kCalibrateTimers = 0x43DABFA0u;   // CALIBRATE
inline constexpr std::uint32_t kClockCursor = 0x61A73E26u;       // MOUSETIMER
inline constexpr std::uint32_t kSampleRate = 0x2A33043Bu;        // SAMPLERATE
inline constexpr std::uint32_t kTemperament = 0x69291317u;       // USERSCALE
inline constexpr std::uint32_t kReferencePitch = 0x4CAB6018u;    // STANDARDPITCH
inline constexpr std::uint32_t kTemperamentKey = 0x5E22AA5Bu;    // no readable name known
inline constexpr std::uint32_t kReferenceNote = 0xDAACCC32u;     // ZEROPITCH
inline constexpr std::uint32_t kStretchKind = 0x53489B09u;       // STRETCHING
inline constexpr std::uint32_t kRateCorrection = 0xF7AF9663u;    // MANUALCORRECTION
inline constexpr std::uint32_t kLowFrequency = 0x730AD702u;      // LOWERFREQ
inline constexpr std::uint32_t kHighFrequency = 0x13553E21u;     // UPPERFREQ
inline constexpr std::uint32_t kTimeConstant = 0xDF300E88u;      // SMOOTHING
inline constexpr std::uint32_t kSpectrumGain = 0x000ED790u;      // MAGNIFYSPEC
inline constexpr std::uint32_t kGreyScale = 0xB93DADAEu;         // GRAYSCALE

// Keys of our own, entered by the hash of their name.
inline constexpr std::string_view kTemperamentKeyName = "USERSCALEKEY";
inline constexpr std::string_view kDataDirName = "DATADIR";
inline constexpr std::string_view kEstimatorName = "ESTIMATOR";
inline constexpr std::string_view kNoteNameName = "NOTENAME";
inline constexpr std::string_view kBlockStepName = "BLOCKSTEP";
inline constexpr std::uint32_t kTemperamentKeyOwn = keyHashOf(kTemperamentKeyName);
inline constexpr std::uint32_t kDataDir = keyHashOf(kDataDirName);
inline constexpr std::uint32_t kEstimator = keyHashOf(kEstimatorName);
inline constexpr std::uint32_t kNoteName = keyHashOf(kNoteNameName);
inline constexpr std::uint32_t kBlockStep = keyHashOf(kBlockStepName);
}  // namespace keys

// The keys every settings file has always been read with come first in the table, in this
// order; the keys of our own follow them.
inline constexpr std::array kOriginalKeys = {
    keys::kSpectrumLogScale, keys::kCalibrateTimers, keys::kClockCursor,   keys::kSampleRate,   keys::kTemperament,
    keys::kReferencePitch,   keys::kTemperamentKey,  keys::kReferenceNote, keys::kStretchKind,  keys::kRateCorrection,
    keys::kLowFrequency,     keys::kHighFrequency,   keys::kTimeConstant,  keys::kSpectrumGain, keys::kGreyScale};
inline constexpr std::array kOwnKeys = {keys::kTemperamentKeyOwn, keys::kDataDir, keys::kEstimator, keys::kNoteName,
                                        keys::kBlockStep};
inline constexpr std::size_t kOriginalSettingsEntries = kOriginalKeys.size();
inline constexpr std::size_t kSettingsEntries = kOriginalKeys.size() + kOwnKeys.size();

using SettingsTable = std::array<SettingsEntry, kSettingsEntries>;

// The table whose entries point into `settings`.
[[nodiscard]] SettingsTable settingsTable(Settings& settings);

// Defaults, then the file (a missing file leaves the defaults), then validation: what start-up
// does with "KORAVEL.INI".
[[nodiscard]] Settings loadSettings(const std::filesystem::path& fileName);
// The same for a file already open; nothing open leaves the defaults.
[[nodiscard]] Settings loadSettings(std::istream* file);

}  // namespace settings
