#pragma once
#include <memory>
#include <string>

#include "machine/AudioSource.h"

namespace host {

// What opening an audio input gives: the source, or no source and the reason as one line
// without the program's name ("cannot open audio file "x.wav": No such file or directory").
// The program start prints it after "koravel: " and ends with exit code 1.
struct OpenedSource {
    std::unique_ptr<machine::AudioSource> source;
    std::string error;

    explicit operator bool() const { return source != nullptr; }

    static OpenedSource failure(std::string reason) { return {nullptr, std::move(reason)}; }
};

}  // namespace host
