#include "host/outputs/WavRecorder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace host {

WavRecorder::WavRecorder(std::string path) : path_(std::move(path)) {}

WavRecorder::~WavRecorder() { close(); }

bool WavRecorder::open(double effectiveRate) {
    const double rate = std::nearbyint(effectiveRate);  // halves to even, as the program rounds
    if (!(rate >= 1.0 && rate <= 1.0e6)) {
        error_ = "cannot record at " + std::to_string(effectiveRate) + " samples per second";
        return false;
    }
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    file_ = sf_open(path_.c_str(), SFM_WRITE, &info);
    if (!file_) {
        error_ = "cannot write the recording " + path_ + ": " + sf_strerror(nullptr);
        return false;
    }
    return true;
}

void WavRecorder::write(std::span<const std::int16_t> block, double effectiveRate) {
    if (!error_.empty()) return;
    if (!file_ && !open(effectiveRate)) return;
    // A signed sample s in the top byte of a 16-bit value is stored as the unsigned byte s + 128.
    std::vector<short> scaled(block.size());
    std::transform(block.begin(), block.end(), scaled.begin(), [](std::int16_t s) {
        return static_cast<short>(std::clamp<int>(s, -128, 127) * 256);
    });
    const auto count = static_cast<sf_count_t>(scaled.size());
    if (sf_write_short(file_, scaled.data(), count) != count) {
        error_ = "cannot write the recording " + path_ + ": " + sf_strerror(file_);
        return;
    }
    frames_ += block.size();
}

void WavRecorder::close() {
    if (file_) sf_close(file_);
    file_ = nullptr;
}

}  // namespace host
