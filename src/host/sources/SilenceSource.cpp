#include "host/sources/SilenceSource.h"

#include <algorithm>

namespace host {

std::size_t SilenceSource::read(float* out, std::size_t n, unsigned rate) {
    if (rate == 0) return 0;
    std::fill(out, out + n, 0.0f);
    return n;
}

}  // namespace host
