// Feeds arbitrary bytes to the --input parser: it must end, and a spec it accepts must be one the
// sources can take (a tone above 0 Hz with an amplitude of 0 to 1, a named device, a file).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/base/InputSpec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto spec = host::parseInputSpec(text, &error);
    if (!spec) {
        if (error.empty()) std::abort();
        return 0;
    }
    using Kind = host::InputSpec::Kind;
    if (spec->kind == Kind::Tone &&
        !(std::isfinite(spec->frequency) && spec->frequency > 0.0 && spec->amplitude >= 0.0 && spec->amplitude <= 1.0))
        std::abort();
    if (spec->kind == Kind::File && spec->path.empty()) std::abort();
    return 0;
}
