#include "host/sources/FileSource.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "host/base/FifoWait.h"

namespace host {
namespace {

constexpr std::size_t kBlockFrames = 4096;
// Far more than the high-quality filter's delay at any rate the card can ask for.
constexpr std::size_t kHistoryLimit = 16384;
// Decoded input is kept in place for many blocks, so that the history moves once in a while
// rather than being copied sample by sample.
constexpr std::size_t kInputRoom = kHistoryLimit + 32 * kBlockFrames;
// About six seconds of a 44.1 kHz file, in a megabyte: the decoder, which is faster than the
// converter, fills it and then sleeps until half is taken, so the converter wakes it only a few
// times a minute of sound.
constexpr std::size_t kBlocksDecodedAhead = 64;
// A quarter of a second of a 44.1 kHz file, decoded when it is opened: what the program's first
// two blocks take from it at the card's rates. They then wait for neither the decoder's thread
// nor for it to get a processor on a busy machine.
constexpr std::size_t kBlocksDecodedAtOpen = 3;
// Beyond any real recording; a header claiming more is broken, and the resampler could not
// bridge it to the card's few thousand samples a second.
constexpr int kHighestFileRate = 1'000'000;

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string withoutFinalStop(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

}  // namespace

OpenedSource FileSource::open(const std::string& path, Decoding decoding) {
    std::string why;
    const int fd = openWaitingForPeer(path, O_RDONLY | O_CLOEXEC, why);
    if (fd < 0) return OpenedSource::failure("cannot open audio file " + quoted(path) + ": " + why);
    struct stat status {};
    if (::fstat(fd, &status) != 0) status.st_mode = 0;
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return OpenedSource::failure("cannot open audio file " + quoted(path) + ": " + std::strerror(EISDIR));
    }
    SF_INFO info{};
    // A regular file is read in large pieces of our own; anything else (a pipe) as it comes.
    std::unique_ptr<FileSourceReader> reader;
    SNDFILE* file = nullptr;
    std::string reason;
    {
        // libsndfile keeps why an open failed in one place for the whole process: files opened
        // on several threads at once (a batch's jobs) take turns until it is read.
        static std::mutex opening;
        const std::lock_guard lock(opening);
        if (S_ISREG(status.st_mode)) {
            reader = std::make_unique<FileSourceReader>(fd);
            file = reader->open(info);
        } else {
            file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
        }
        if (file == nullptr) reason = withoutFinalStop(sf_strerror(nullptr));
    }
    if (file == nullptr) {
        ::close(fd);
        return OpenedSource::failure("cannot decode audio file " + quoted(path) + ": " + reason);
    }
    std::string fault;
    if (info.channels <= 0)
        fault = "its header gives no channels";
    else if (info.samplerate <= 0 || info.samplerate > kHighestFileRate)
        fault = "its header gives a sample rate of " + std::to_string(info.samplerate) + " Hz";
    if (!fault.empty()) {
        sf_close(file);
        ::close(fd);
        return OpenedSource::failure("cannot decode audio file " + quoted(path) + ": " + fault);
    }
    // Integer samples decode to finite values; only the other encodings can hold a broken one.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const bool integerSamples = subtype >= SF_FORMAT_PCM_S8 && subtype <= SF_FORMAT_PCM_U8;
    return {
        std::unique_ptr<FileSource>(new FileSource(file, fd, std::move(reader), static_cast<unsigned>(info.samplerate),
                                                   static_cast<unsigned>(info.channels), !integerSamples, decoding)),
        {}};
}

FileSource::FileSource(SNDFILE* file, int descriptor, std::unique_ptr<FileSourceReader> reader, unsigned rate,
                       unsigned channels, bool mayBeNonFinite, Decoding decoding)
    : file_(file),
      descriptor_(descriptor),
      reader_(std::move(reader)),
      fileRate_(rate),
      channels_(channels),
      mayBeNonFinite_(mayBeNonFinite) {
    if (channels_ > 1) interleaved_.resize(kBlockFrames * channels_);
    if (decoding == Decoding::Ahead) {
        // Knowing about an empty file at once lets it report that it has ended before any read.
        FileSourcePipeline::FirstBlocks first;
        while (first.blocks.size() < kBlocksDecodedAtOpen) {
            std::vector<float> block(kBlockFrames);
            block.resize(decodeBlock(block.data()));
            if (block.empty()) {
                first.decodedToTheEnd = true;
                break;
            }
            first.blocks.push_back(std::move(block));
        }
        // A file that ended in its first blocks needs no decoder of its own: the pipeline then
        // never asks for a block.
        if (!first.decodedToTheEnd)
            decodeAhead_ = std::make_unique<BlockReadAhead>(kBlockFrames, kBlocksDecodedAhead,
                                                            [this](float* to) { return decodeBlock(to); });
        pipeline_ = std::make_unique<FileSourcePipeline>(
            FileSourcePipeline::Shape{fileRate_, kBlockFrames, kHistoryLimit, mayBeNonFinite_}, std::move(first),
            [this](std::vector<float>& block) { return decodeAhead_->next(block); });
        return;
    }
    input_.resize(kInputRoom);
    decode();
}

FileSource::~FileSource() {
    // The workers decode from the file until they have stopped: the one that takes the blocks
    // first, then the one that decodes them.
    pipeline_.reset();
    decodeAhead_.reset();
    sf_close(file_);
    ::close(descriptor_);
}

bool FileSource::decode() {
    if (decodeEnded_) return false;
    if (inputFirst_ == inputEnd_ && historyCount_ == 0) inputFirst_ = inputEnd_ = 0;
    if (input_.size() < inputEnd_ + kBlockFrames) makeRoom();
    const std::size_t frames = decodeBlock(input_.data() + inputEnd_);
    if (frames == 0) {
        decodeEnded_ = true;
        return false;
    }
    inputEnd_ += frames;
    return true;
}

std::size_t FileSource::decodeBlock(float* to) {
    const sf_count_t got = sf_readf_float(file_, channels_ == 1 ? to : interleaved_.data(), kBlockFrames);
    // The end, or a block that cannot be decoded: either way nothing more will come.
    if (got <= 0) return 0;
    const auto frames = static_cast<std::size_t>(got);
    if (channels_ > 1) {
        const float* frame = interleaved_.data();
        for (std::size_t i = 0; i < frames; ++i, frame += channels_) {
            float sum = 0.0f;
            for (unsigned c = 0; c < channels_; ++c) sum += frame[c];
            to[i] = sum / static_cast<float>(channels_);
        }
    }
    return frames;
}

void FileSource::makeRoom() {
    const std::size_t kept = std::min(historyCount_, kHistoryLimit);
    const std::size_t from = inputFirst_ - kept;
    std::copy(input_.begin() + static_cast<std::ptrdiff_t>(from),
              input_.begin() + static_cast<std::ptrdiff_t>(inputEnd_), input_.begin());
    inputEnd_ -= from;
    inputFirst_ = kept;
    historyCount_ = kept;
    // Room is only ever added, never cleared: the decoder writes every sample it counts.
    if (input_.size() < inputEnd_ + kBlockFrames) input_.resize(inputEnd_ + kBlockFrames);
}

bool FileSource::produce() {
    if (!resampler_) {
        return inputFirst_ < inputEnd_ || decode();
    }
    outputFirst_ = 0;
    output_ = {};
    if (inputFirst_ == inputEnd_ && !decode()) {
        if (flushed_) return false;
        flushed_ = true;
        output_ = resampler_->flush();
        return !output_.empty();
    }
    float* fed = input_.data() + inputFirst_;
    const std::size_t n = inputEnd_ - inputFirst_;
    // A broken sample would poison the filter for good; as silence it costs one click.
    if (mayBeNonFinite_)
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isfinite(fed[i])) fed[i] = 0.0f;
    output_ = resampler_->process(fed, n);
    historyCount_ += n;
    inputFirst_ = inputEnd_;
    return true;
}

void FileSource::changeRate(unsigned rate) {
    if (resampler_) {
        // What the old resampler has taken but not yet handed out, at the file's rate, goes back
        // in front of the waiting input.
        const double owed = resampler_->pendingOutput() + static_cast<double>(output_.size() - outputFirst_);
        const double back = std::round(owed * fileRate_ / resampler_->outRate());
        const auto frames = std::min({historyCount_, kHistoryLimit, static_cast<std::size_t>(std::max(0.0, back))});
        inputFirst_ -= frames;
        historyCount_ = 0;
        output_ = {};
        outputFirst_ = 0;
        resampler_.reset();
    }
    flushed_ = false;
    rate_ = rate;
    if (rate != fileRate_) resampler_ = std::make_unique<Resampler>(fileRate_, rate);
}

bool FileSource::drained() const { return resampler_ ? outputFirst_ == output_.size() : inputFirst_ == inputEnd_; }

std::size_t FileSource::read(float* out, std::size_t n, unsigned rate) {
    if (pipeline_) return pipeline_->read(out, n, rate);
    if (rate == 0) return 0;
    if (rate != rate_) changeRate(rate);
    std::size_t written = 0;
    while (written < n) {
        if (drained() && !produce()) break;
        const float* ready = resampler_ ? output_.data() : input_.data();
        std::size_t& first = resampler_ ? outputFirst_ : inputFirst_;
        const std::size_t end = resampler_ ? output_.size() : inputEnd_;
        const auto take = std::min(n - written, end - first);
        std::copy_n(ready + first, take, out + written);
        first += take;
        written += take;
    }
    // Look ahead, so that ended() turns true as soon as the last sample has gone out.
    while (drained() && produce()) {}
    return written;
}

void FileSource::start(unsigned rate) {
    if (!pipeline_) return;
    // The decoder first, so that it is under way when the converter asks for its fourth block.
    if (decodeAhead_) decodeAhead_->start();
    pipeline_->expectRate(rate);
}

bool FileSource::ended() const {
    if (pipeline_) return pipeline_->ended();
    if (!drained() || !decodeEnded_) return false;
    if (resampler_) return flushed_ && inputFirst_ == inputEnd_;
    return true;
}

}  // namespace host
