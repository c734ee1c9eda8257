/*
 * Turns the text of an input choice into an InputSpec: whole words are tried first, then the
 * prefixes, and whatever matches none of them becomes a file path.
 */
#include "host/base/InputSpec.h"

#include "host/base/Numbers.h"

namespace host {
namespace {

std::optional<InputSpec> fail(std::string* error, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return std::nullopt;
}

std::optional<InputSpec> parseTone(std::string_view args, std::string* error) {
    // Without a colon find gives npos, and substr then takes the whole text: "440" is all
    // frequency and the amplitude keeps its 0.5, while "440:0.2" splits into 440 and 0.2.
    const auto colon = args.find(':');
    const auto frequencyText = args.substr(0, colon);
    InputSpec spec;
    spec.kind = InputSpec::Kind::Tone;
    const auto frequency = parseReal(frequencyText);
    if (!frequency || *frequency <= 0.0)
        return fail(error, "tone frequency \"" + std::string(frequencyText) + "\" is not a number of Hz above 0");
    spec.frequency = *frequency;
    // Once there is a colon an amplitude must follow: "440:" is refused because parseReal takes no
    // empty text, and "440:0.2:1" because it must use up the whole word.
    if (colon != std::string_view::npos) {
        const auto amplitudeText = args.substr(colon + 1);
        const auto amplitude = parseReal(amplitudeText);
        if (!amplitude || *amplitude < 0.0 || *amplitude > 1.0)
            return fail(error, "tone amplitude \"" + std::string(amplitudeText) + "\" is not a number from 0 to 1");
        spec.amplitude = *amplitude;
    }
    return spec;
}

}  // namespace

std::optional<InputSpec> parseInputSpec(std::string_view text, std::string* error) {
    InputSpec spec;
    if (text.empty()) return fail(error, "the input is empty");
    if (text == "default") return spec;
    if (text == "silence") {
        spec.kind = InputSpec::Kind::Silence;
        return spec;
    }
    if (text == "demo") {
        spec.kind = InputSpec::Kind::Demo;
        return spec;
    }
    if (text.starts_with("device:")) {
        spec.device = std::string(text.substr(7));
        if (spec.device.empty()) return fail(error, "device: needs the name of a capture device");
        return spec;
    }
    if (text.starts_with("tone:")) return parseTone(text.substr(5), error);
    // The disk is not looked at here, so a misspelt word such as "silense" is taken for a path.
    spec.kind = InputSpec::Kind::File;
    spec.path = std::string(text);
    return spec;
}

}  // namespace host
