#include "settings/SettingsTable.h"

#include "settings/SettingsReader.h"
#include "settings/ValidateSettings.h"

namespace settings {
namespace {

// The table is searched from its first entry, so a key of our own whose hash met an original
// one would never be read.
constexpr bool ownKeysAreDistinct() {
    for (std::size_t i = 0; i < kOwnKeys.size(); ++i) {
        for (const std::uint32_t hash : kOriginalKeys) {
            if (hash == kOwnKeys[i]) {
                return false;
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kOwnKeys[j] == kOwnKeys[i]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(ownKeysAreDistinct());

}  // namespace

SettingsTable settingsTable(Settings& s) {
    return SettingsTable{{
        {keys::kSpectrumLogScale, ValueType::Boolean, &s.SpectrumLogScale},
        {keys::kCalibrateTimers, ValueType::Boolean, &s.CalibrateTimers},
        {keys::kClockCursor, ValueType::Boolean, &s.ClockCursor},
        {keys::kSampleRate, ValueType::Integer, &s.SampleRate},
        {keys::kTemperament, ValueType::ByteList, ByteListTarget::of(s.Temperament)},
        {keys::kReferencePitch, ValueType::Real, &s.ReferencePitch},
        {keys::kTemperamentKey, ValueType::Text, &s.TemperamentKey},
        {keys::kReferenceNote, ValueType::Text, &s.ReferenceNote},
        {keys::kStretchKind, ValueType::SmallInteger, &s.StretchKind},
        {keys::kRateCorrection, ValueType::SmallInteger, &s.RateCorrection},
        {keys::kLowFrequency, ValueType::Real, &s.LowFrequency},
        {keys::kHighFrequency, ValueType::Real, &s.HighFrequency},
        {keys::kTimeConstant, ValueType::Real, &s.TimeConstant},
        {keys::kSpectrumGain, ValueType::Real, &s.SpectrumGain},
        {keys::kGreyScale, ValueType::Boolean, &s.GreyScale},
        {keys::kTemperamentKeyOwn, ValueType::Text, &s.TemperamentKey},
        {keys::kDataDir, ValueType::VerbatimText, &s.dataDir},
        {keys::kEstimator, ValueType::Text, &s.estimator},
        {keys::kNoteName, ValueType::Boolean, &s.noteName},
        {keys::kBlockStep, ValueType::Integer, &s.blockStep},
    }};
}

Settings loadSettings(std::istream* file) {
    Settings settings;
    const SettingsTable table = settingsTable(settings);
    if (file != nullptr) {
        SettingsReader{}.readSettings(*file, table, table.size());
    }
    validateSettings(settings);
    return settings;
}

Settings loadSettings(const std::filesystem::path& fileName) {
    Settings settings;
    const SettingsTable table = settingsTable(settings);
    SettingsReader{}.readSettings(fileName, table, table.size());
    validateSettings(settings);
    return settings;
}

}  // namespace settings
