#include "settings/SettingsTable.h"

#include "settings/SettingsReader.h"
#include "settings/ValidateSettings.h"

namespace settings {
namespace {

// The table is searched from its first entry, so a key of our own whose hash met an original
// one would never be read.
constexpr bool ownKeysAreDistinct()
{
    for (const std::uint32_t own : kOwnKeys) {
        for (const std::uint32_t hash : kOriginalKeys) {
            if (hash == own) {
                return false;
            }
        }
    }
    return keys::kTemperamentKeyOwn != keys::kDataDir;
}
static_assert(ownKeysAreDistinct());

} // namespace

SettingsTable settingsTable(Settings& s)
{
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
    }};
}

Settings loadSettings(const std::filesystem::path& fileName)
{
    Settings settings;
    const SettingsTable table = settingsTable(settings);
    SettingsReader{}.readSettings(fileName, table, table.size());
    validateSettings(settings);
    return settings;
}

} // namespace settings
