#pragma once
#include "machine/AudioSource.h"

namespace host {

// An input with nothing plugged in: zeros for ever.
class SilenceSource : public machine::AudioSource {
public:
    std::size_t read(float* out, std::size_t n, unsigned rate) override;
    bool ended() const override { return false; }
};

}  // namespace host
