/*
 * Maps each kind of input to the source that plays it, and passes on the reason when one cannot be
 * opened. Only the capture device makes use of wakeUp and deviceNow.
 */
#include "host/run/SourceFactory.h"

#include "host/run/LiveParts.h"
#include "host/sources/DemoSource.h"
#include "host/sources/FileSource.h"
#include "host/sources/SilenceSource.h"
#include "host/sources/ToneSource.h"

namespace host {

OpenedSource openSource(const InputSpec& spec, std::function<void()> wakeUp, bool deviceNow) {
    switch (spec.kind) {
    case InputSpec::Kind::Capture: {
        // Capture depends on parts looked up at run time; without them just this kind of input
        // fails, with the lookup's error, and the others still work.
        const FoundLiveParts live = findLiveParts();
        if (!live.parts) return OpenedSource::failure(live.error);
        return live.parts->openCapture(spec.device, std::move(wakeUp), deviceNow);
    }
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
        return FileSource::open(spec.path, spec.decodeOnCallersThread ? FileSource::Decoding::OnTheCallersThread
                                                                      : FileSource::Decoding::Ahead);
    }
    // Reached only when kind holds a value that no case names.
    return OpenedSource::failure("unknown kind of input");
}

}  // namespace host
