// Feeds arbitrary bytes to the settings reader as the contents of a settings file, with the
// real table, then validates: reading must end, stay in bounds, and leave every setting in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"
#include "settings/ValidateSettings.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    settings::Settings s;
    const settings::SettingsTable table = settings::settingsTable(s);
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    settings::SettingsReader{}.readSettings(input, table, table.size());

    require(s.Temperament.capacity == settings::Settings::kTemperamentLength);
    require(s.TemperamentKey.size() <= s.TemperamentKey.capacity());
    require(s.ReferenceNote.size() <= s.ReferenceNote.capacity());
    require(s.dataDir.size() <= s.dataDir.capacity());

    settings::validateSettings(s);
    require(s.SampleRate >= 5512 && s.SampleRate <= 48000);
    require(s.ReferencePitch >= 300.0 && s.ReferencePitch <= 600.0);
    require(s.TemperamentKeyIndex >= 1 && s.TemperamentKeyIndex <= 12);
    require(s.ReferenceNoteIndex >= 1 && s.ReferenceNoteIndex <= 12);
    require(s.StretchKind <= 3);
    require(s.RateCorrection >= -100 && s.RateCorrection <= 100);
    require(s.LowFrequency < s.HighFrequency);
    require(s.TimeConstant == 0.0 || (s.TimeConstant >= 0.01 && s.TimeConstant <= 10.0));
    return 0;
}
