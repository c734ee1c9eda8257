#include "host/sources/BlockReadAhead.h"

#include "host/sources/MarkedSleep.h"
#include "host/sources/ReaderWait.h"
#include "host/sources/WorkerSignals.h"

#include <utility>

namespace host {

namespace {
// About two blocks' decoding: a reader that has caught up looks for the next block this long
// before it sleeps.
constexpr std::chrono::microseconds kReaderSpin{50};
}  // namespace

BlockReadAhead::BlockReadAhead(std::size_t blockFrames, std::size_t depth, Decode decode)
    : blockFrames_(blockFrames), depth_(depth < 2 ? 2 : depth), decode_(std::move(decode)) {}

BlockReadAhead::~BlockReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workerWakes_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void BlockReadAhead::start() {
    std::call_once(started_, [this] { worker_ = std::thread([this] { work(); }); });
}

std::size_t BlockReadAhead::next(std::vector<float>& block) {
    start();
    bool wakeWorker = false;
    {
        std::unique_lock lock = waitForWorker(mutex_, readyHint_, kReaderSpin, readerWakes_, readerAsleep_,
                                              [this] { return !ready_.empty() || ended_; });
        if (ready_.empty()) {
            if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
            return 0;
        }
        if (spare_.size() < depth_) spare_.push_back(std::move(block));
        block = std::move(ready_.front());
        ready_.pop_front();
        readyHint_.store(!ready_.empty(), std::memory_order_relaxed);
        // A full worker sleeps until half of what it made has been taken: one wake-up for many
        // blocks rather than one for each.
        wakeWorker = workerAsleep_ && ready_.size() <= depth_ / 2;
    }
    if (wakeWorker) workerWakes_.notify_one();
    return block.size();
}

void BlockReadAhead::work() {
    leaveSignalsToTheMachineThread();
    for (;;) {
        std::vector<float> room;
        {
            std::unique_lock lock(mutex_);
            if (!stop_ && ready_.size() >= depth_)
                sleepMarked(lock, workerWakes_, workerAsleep_, [this] { return stop_ || ready_.size() <= depth_ / 2; });
            if (stop_) return;
            if (!spare_.empty()) {
                room = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        room.resize(blockFrames_);
        std::size_t got = 0;
        std::exception_ptr failure;
        try {
            got = decode_(room.data());
        } catch (...) {
            failure = std::current_exception();
        }
        room.resize(got);
        bool wakeReader = false;
        {
            const std::lock_guard lock(mutex_);
            if (got > 0) {
                ready_.push_back(std::move(room));
            } else {
                ended_ = true;
                failure_ = failure;
            }
            readyHint_.store(true, std::memory_order_release);
            wakeReader = readerAsleep_;
        }
        if (wakeReader) readerWakes_.notify_one();
        if (got == 0) return;
    }
}

}  // namespace host
