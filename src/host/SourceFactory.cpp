#include "host/SourceFactory.h"

#include "host/CaptureInput.h"
#include "host/DemoSource.h"
#include "host/FileSource.h"
#include "host/SilenceSource.h"
#include "host/ToneSource.h"

namespace host {

OpenedSource openSource(const InputSpec& spec) {
    switch (spec.kind) {
        case InputSpec::Kind::Capture:
            return openCaptureInput(spec.device);
        case InputSpec::Kind::Silence:
            return {std::make_unique<SilenceSource>(), {}};
        case InputSpec::Kind::Tone: {
            ToneSettings tone;
            tone.frequency = spec.frequency;
            tone.amplitude = spec.amplitude;
            return {std::make_unique<ToneSource>(tone), {}};
        }
        case InputSpec::Kind::Demo:
            return {std::make_unique<DemoSource>(), {}};
        case InputSpec::Kind::File:
            return FileSource::open(spec.path);
    }
    return OpenedSource::failure("unknown kind of input");
}

}  // namespace host
