#include "host/sources/FileSourcePipeline.h"

#include "host/sources/MarkedSleep.h"
#include "host/sources/ReaderWait.h"
#include "host/sources/WorkerSignals.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace host {
namespace {

// Seconds at the file's rate: enough for the worker to keep ahead of a headless run through the
// machine's slower stretches (the worker and the machine's thread take about as long for a
// file), little enough to hold (about 1.7 MB for a 44.1 kHz file: its decoded input, which a
// change of rate may go back to, and the output made from it).
constexpr unsigned kSecondsAhead = 8;
constexpr std::size_t kBlocksAheadAtLeast = 4;
constexpr std::size_t kChunksPerWake = 4;
// A run's first chunks go to a waiting reader one by one: the program is waiting for its first
// block, and the worker, on fresh memory, is slower than the reader.
constexpr std::size_t kChunksWokenSingly = 8;
constexpr std::size_t kReturnedAtMost = 8;
// A few chunks' work of the worker: a reader that has caught up looks for the next chunk this
// long before it sleeps.
constexpr std::chrono::microseconds kReaderSpin{100};

void silenceNonFinite(float* samples, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(samples[i])) samples[i] = 0.0f;
}

}  // namespace

FileSourcePipeline::FileSourcePipeline(Shape shape, FirstBlocks first, BlockDecoder decode)
    : shape_(shape),
      aheadLimit_(static_cast<std::int64_t>(
          std::max<std::size_t>(std::size_t{kSecondsAhead} * shape.fileRate, kBlocksAheadAtLeast * shape.blockFrames))),
      fileEmpty_(first.blocks.empty()),
      decode_(std::move(decode)) {
    for (std::vector<float>& block : first.blocks) {
        const std::int64_t from = decodedTo_;
        decodedTo_ += static_cast<std::int64_t>(block.size());
        blocks_.push_back({from, std::move(block)});
    }
    decodeEnded_ = first.decodedToTheEnd || first.blocks.empty();
}

FileSourcePipeline::~FileSourcePipeline() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workerWakes_.notify_one();
    if (worker_.joinable()) worker_.join();
}

// ---- The reader: the card's thread.

std::size_t FileSourcePipeline::read(float* out, std::size_t n, unsigned rate) {
    if (rate == 0) return 0;
    read_ = true;
    if (rate != rate_) changeRate(rate);
    std::size_t written = 0;
    while (written < n) {
        if (drained() && !nextChunk()) break;
        const auto take = std::min(n - written, chunk_.samples.size() - offset_);
        std::copy_n(chunk_.samples.data() + offset_, take, out + written);
        offset_ += take;
        written += take;
    }
    // Look ahead, so that ended() turns true as soon as the last sample has gone out, and a
    // change of rate knows the chunk it starts from.
    while (drained() && nextChunk()) {}
    return written;
}

void FileSourcePipeline::expectRate(unsigned rate) {
    if (read_ || rate == 0 || rate == rate_) return;
    changeRate(rate);
}

bool FileSourcePipeline::ended() const {
    if (!read_) return fileEmpty_;
    return drained() && runEnded_;
}

void FileSourcePipeline::changeRate(unsigned rate) {
    Start next;
    next.generation = start_.generation + 1;
    next.rate = rate;
    next.resampled = rate != shape_.fileRate;
    if (start_.generation == 0) {
        next.from = next.to = 0;
    } else if (!hasChunk_) {
        // A run that gave nothing: it started at the end.
        next.from = next.to = start_.to;
    } else if (start_.resampled) {
        // What the old converter has taken but not yet handed out, at the file's rate, goes
        // back in front of the input that follows.
        const double owed = chunk_.owed + static_cast<double>(chunk_.samples.size() - offset_);
        const double back = std::round(owed * shape_.fileRate / start_.rate);
        const auto frames = std::min({static_cast<std::size_t>(chunk_.taken), shape_.historyLimit,
                                      static_cast<std::size_t>(std::max(0.0, back))});
        next.to = chunk_.to;
        next.from = chunk_.to - static_cast<std::int64_t>(frames);
        next.alreadyConverted = true;
    } else {
        next.from = chunk_.from + static_cast<std::int64_t>(offset_);
        next.to = chunk_.to;
    }
    {
        const std::lock_guard lock(mutex_);
        wanted_ = next;
        ready_.clear();
        readyEnded_ = false;
        readyHint_.store(false, std::memory_order_relaxed);
        failure_ = nullptr;
        readerAt_ = next.from;
        keepFrom_ = next.from;
    }
    workerWakes_.notify_one();
    // Only a source that is read, or told it soon will be, needs its worker: one opened to see
    // whether it can be read never starts it.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    start_ = next;
    rate_ = rate;
    chunk_ = {};
    hasChunk_ = false;
    offset_ = 0;
    runEnded_ = false;
}

bool FileSourcePipeline::nextChunk() {
    if (runEnded_) return false;
    bool wakeWorker = false;
    {
        std::unique_lock lock = waitForWorker(mutex_, readyHint_, kReaderSpin, readerWakes_, readerAsleep_,
                                              [this] { return !ready_.empty() || readyEnded_; });
        if (ready_.empty()) {
            if (failure_) std::rethrow_exception(failure_);
            runEnded_ = true;
            return false;
        }
        // The room of the chunk read goes back to the worker for a chunk to come.
        if (hasChunk_ && returned_.size() < kReturnedAtMost) returned_.push_back(std::move(chunk_.samples));
        chunk_ = std::move(ready_.front());
        ready_.pop_front();
        readyHint_.store(!ready_.empty() || readyEnded_, std::memory_order_relaxed);
        readerAt_ = chunk_.to;
        keepFrom_ = std::max(start_.from, chunk_.from - static_cast<std::int64_t>(shape_.historyLimit));
        wakeWorker = workerAsleep_ && madeTo_ - readerAt_ <= aheadLimit_ / 2;
    }
    hasChunk_ = true;
    offset_ = 0;
    if (wakeWorker) workerWakes_.notify_one();
    return true;
}

// ---- The worker.

void FileSourcePipeline::work() {
    leaveSignalsToTheMachineThread();
    // Once it has made the most it may, the worker sleeps until the reader has taken half of it:
    // one wake-up a second of input rather than one a chunk.
    bool refilling = true;
    std::vector<float> room;
    for (;;) {
        const std::optional<Order> order = awaitOrder(refilling, room);
        if (!order) return;
        Chunk chunk;
        chunk.samples = std::move(room);
        std::exception_ptr failure;
        const bool made = takeStep(*order, chunk, failure);
        if (handOver(std::move(chunk), made, failure, refilling)) readerWakes_.notify_one();
    }
}

std::optional<FileSourcePipeline::Order> FileSourcePipeline::awaitOrder(bool refilling, std::vector<float>& room) {
    std::unique_lock lock(mutex_);
    const auto mayGoOn = [&] {
        if (stop_ || wanted_.generation != runGeneration_) return true;
        if (runGeneration_ == 0 || runFinished_) return false;
        const std::int64_t ahead = madeTo_ - readerAt_;
        return refilling ? ahead < aheadLimit_ : ahead <= aheadLimit_ / 2;
    };
    if (!mayGoOn()) sleepMarked(lock, workerWakes_, workerAsleep_, mayGoOn);
    if (stop_) return std::nullopt;
    const Order order{wanted_, keepFrom_};
    if (order.wanted.generation != runGeneration_) madeTo_ = order.wanted.from;
    if (!returned_.empty()) {
        room = std::move(returned_.back());
        returned_.pop_back();
    }
    return order;
}

bool FileSourcePipeline::takeStep(const Order& order, Chunk& chunk, std::exception_ptr& failure) {
    bool made = false;
    try {
        if (order.wanted.generation != runGeneration_) startRun(order.wanted);
        dropBlocksBefore(order.keepFrom);
        made = makeChunk(chunk);
    } catch (...) {
        failure = std::current_exception();
        runFinished_ = true;
    }
    if (!made) runFinished_ = true;
    return made;
}

bool FileSourcePipeline::handOver(Chunk&& chunk, bool made, const std::exception_ptr& failure, bool& refilling) {
    const std::lock_guard lock(mutex_);
    if (wanted_.generation != runGeneration_) return false;  // the reader has moved on
    if (made) {
        madeTo_ = chunk.to;
        ready_.push_back(std::move(chunk));
    } else {
        readyEnded_ = true;
    }
    readyHint_.store(true, std::memory_order_release);
    if (failure) failure_ = failure;
    refilling = madeTo_ - readerAt_ < aheadLimit_;
    // A reader that has caught up is woken for a few chunks at a time, unless the run has only
    // begun or this is the last chunk the worker makes before it sleeps.
    if (made) ++runChunks_;
    return readerAsleep_ &&
           (ready_.size() >= kChunksPerWake || runChunks_ <= kChunksWokenSingly || !made || !refilling);
}

void FileSourcePipeline::startRun(const Start& start) {
    runGeneration_ = start.generation;
    run_ = start;
    resampler_.reset();
    firstTaken_ = false;
    flushed_ = false;
    runFinished_ = false;
    runChunks_ = 0;
    position_ = start.to;
    taken_ = 0;
    if (start.resampled) resampler_ = std::make_unique<Resampler>(shape_.fileRate, start.rate);
}

bool FileSourcePipeline::makeChunk(Chunk& chunk) {
    if (runFinished_) return false;
    if (!firstTaken_) {
        firstTaken_ = true;
        if (run_.from < run_.to) {
            convert(chunk, run_.from, run_.to, resampler_ != nullptr || run_.alreadyConverted);
            return true;
        }
    }
    if (const Block* block = blockAt(position_)) {
        const std::int64_t from = position_;
        position_ = block->to();
        convert(chunk, from, position_, resampler_ != nullptr);
        return true;
    }
    if (!resampler_ || flushed_) return false;
    flushed_ = true;
    const auto out = resampler_->flush();
    chunk.samples.assign(out.begin(), out.end());
    chunk.from = chunk.to = position_;
    chunk.taken = taken_;
    chunk.owed = resampler_->pendingOutput();
    return true;
}

void FileSourcePipeline::convert(Chunk& chunk, std::int64_t from, std::int64_t to, bool scrub) {
    chunk.from = from;
    chunk.to = to;
    scrub = scrub && shape_.mayBeNonFinite;
    // The input where it was decoded when it lies in one block and stays as it is; otherwise
    // gathered from the blocks it lies in, and silenced where it must be, leaving them as decoded.
    const float* input = nullptr;
    std::size_t n = 0;
    for (const Block& block : blocks_) {
        if (block.to() <= from || block.from >= to) continue;
        const auto first = static_cast<std::size_t>(std::max(from, block.from) - block.from);
        const auto last = static_cast<std::size_t>(std::min(to, block.to()) - block.from);
        if (input == nullptr && !scrub && block.from <= from && to <= block.to()) {
            input = block.samples.data() + first;
            n = last - first;
            break;
        }
        if (input == nullptr) fed_.clear();
        fed_.insert(fed_.end(), block.samples.begin() + static_cast<std::ptrdiff_t>(first),
                    block.samples.begin() + static_cast<std::ptrdiff_t>(last));
        input = fed_.data();
        n = fed_.size();
    }
    if (scrub) silenceNonFinite(fed_.data(), n);
    if (!resampler_) {
        chunk.samples.assign(input, input + n);
        return;
    }
    const auto out = resampler_->process(input, n);
    chunk.samples.assign(out.begin(), out.end());
    taken_ += static_cast<std::int64_t>(n);
    chunk.taken = taken_;
    chunk.owed = resampler_->pendingOutput();
}

const FileSourcePipeline::Block* FileSourcePipeline::blockAt(std::int64_t from) {
    for (const Block& block : blocks_)
        if (block.from == from) return &block;
    if (decodeEnded_ || from != decodedTo_) return nullptr;
    // The room of a block dropped before, so that decoding asks for no new memory.
    std::vector<float> samples;
    if (!spare_.empty()) {
        samples = std::move(spare_.back());
        spare_.pop_back();
    }
    const std::size_t got = decode_(samples);
    if (got == 0) {
        decodeEnded_ = true;
        return nullptr;
    }
    samples.resize(got);
    decodedTo_ = from + static_cast<std::int64_t>(got);
    blocks_.push_back({from, std::move(samples)});
    return &blocks_.back();
}

void FileSourcePipeline::dropBlocksBefore(std::int64_t from) {
    while (!blocks_.empty() && blocks_.front().to() <= from) {
        spare_.push_back(std::move(blocks_.front().samples));
        blocks_.pop_front();
    }
}

}  // namespace host
