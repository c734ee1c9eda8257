/*
 * Records blocks of samples as a mono 8-bit WAV file through libsndfile. The first block opens the
 * file, since the rate comes with it; the rates of later blocks are not looked at. After a failure
 * is kept in error_ further blocks are dropped, and close(), reached from finish() or the
 * destructor, puts the replacement file in place or gives it up. With no block at all, no file is
 * opened.
 */
#include "host/outputs/WavRecorder.h"

#include <fcntl.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/base/FifoWait.h"
#include "host/outputs/OutputCheck.h"
#include "views/SafeFileWrite.h"

namespace host {

WavRecorder::WavRecorder(std::string path) : path_(std::move(path)) {
    // Kept apart from error_, which is what write() and finish() look at.
    if (const std::string why = cannotCreate(path_); !why.empty())
        startFailure_ = "cannot create " + path_ + ": " + why;
}

WavRecorder::~WavRecorder() { close(); }

bool WavRecorder::open(double effectiveRate) {
    const double rate = std::nearbyint(effectiveRate);  // halves to even, as the program rounds
    // Put as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(rate >= 1.0 && rate <= 1.0e6)) {
        error_ = "cannot record at " + std::to_string(effectiveRate) + " samples per second";
        return false;
    }
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    // A regular file is written beside its place and put there when complete, so an older
    // recording of the name is never lost to a failing one.
    if (views::notReplaceable(path_).empty()) {
        replacing_ = std::make_unique<views::ReplacingFile>(path_);
        if (replacing_->descriptor() < 0) {
            error_ = "cannot write the recording " + path_ + ": " + replacing_->error();
            return false;
        }
        file_ = sf_open_fd(replacing_->descriptor(), SFM_WRITE, &info, SF_TRUE);
        // SF_TRUE has sf_close() close the descriptor, so replacing_ lets go of it only once the
        // open succeeded. After a failure error_ is set, and close() abandons the replacement.
        if (file_) replacing_->releaseDescriptor();
    } else {
        std::string why;
        const int descriptor = openWaitingForPeer(path_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, why);
        if (descriptor < 0) {
            error_ = "cannot write the recording " + path_ + ": " + why;
            return false;
        }
        file_ = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    }
    if (!file_) {
        error_ = "cannot write the recording " + path_ + ": " + sf_strerror(nullptr);
        return false;
    }
    return true;
}

void WavRecorder::write(std::span<const std::int16_t> block, double effectiveRate) {
    if (!error_.empty() || abandoned_) return;
    if (!file_ && !open(effectiveRate)) return;
    // A signed sample s in the top byte of a 16-bit value is stored as the unsigned byte s + 128.
    std::vector<short> scaled(block.size());
    // Clamped before the product so that it fits 16 bits: 300 becomes 127, then 32512, stored as
    // 255; -5 becomes -1280, stored as 123.
    std::transform(block.begin(), block.end(), scaled.begin(),
                   [](std::int16_t s) { return static_cast<short>(std::clamp<int>(s, -128, 127) * 256); });
    const auto count = static_cast<sf_count_t>(scaled.size());
    if (sf_write_short(file_, scaled.data(), count) != count) {
        error_ = "cannot write the recording " + path_ + ": " + sf_strerror(file_);
        return;
    }
    // Counts only the samples of blocks written whole.
    frames_ += block.size();
}

bool WavRecorder::block(std::span<const std::int16_t> samples, double effectiveRate) {
    write(samples, effectiveRate);
    return error_.empty();
}

void WavRecorder::close() {
    // Comes before the commit, as libsndfile completes the header's lengths on closing. It runs
    // after an earlier failure too, but that first error is kept.
    if (file_ && sf_close(file_) != 0 && error_.empty())
        error_ = "cannot write the recording " + path_ + ": " + sf_strerror(nullptr);
    file_ = nullptr;
    if (!replacing_) return;
    if (!error_.empty()) {
        replacing_->abandon();
    } else if (!replacing_->commit()) {
        error_ = "cannot write the recording " + path_ + ": " + replacing_->error();
    }
    replacing_.reset();
}

bool WavRecorder::finish() {
    close();
    return error_.empty();
}

void WavRecorder::abandon() {
    // Without this flag a later block would find file_ null and open the recording again.
    abandoned_ = true;
    if (file_) sf_close(file_);
    file_ = nullptr;
    if (replacing_) replacing_->abandon();
    replacing_.reset();
}

}  // namespace host
