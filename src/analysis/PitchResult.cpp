#include "analysis/PitchResult.h"

namespace analysis {

std::int16_t toleranceOf(int note) noexcept {
    if (note >= 1 && note <= 10) {
        return 4;
    }
    if (note >= 11 && note <= 21) {
        return 3;
    }
    if (note >= 22 && note <= 33) {
        return 2;
    }
    return 1;
}

}  // namespace analysis
