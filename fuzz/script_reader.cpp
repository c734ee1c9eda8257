// Feeds arbitrary bytes to the script reader as the text of a --script file: reading must end,
// stay in bounds, and give either a fault or events in time order within the machine's clock.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const host::ScriptParse parsed = host::parseScript(text, "fuzz.txt");
    if (!parsed.ok()) return 0;
    double previous = 0.0;
    for (const host::ScriptEvent& event : parsed.events) {
        if (!(event.at >= previous && event.at <= host::kLatestSeconds)) std::abort();
        previous = event.at;
    }
    return 0;
}
