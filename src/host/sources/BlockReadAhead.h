#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

// A decoder's blocks made ahead on a thread of their own and handed out in the order it made
// them, so that a file's decoding (reading it and turning its samples into floats) runs beside
// its converting instead of in turn with it. Whoever takes the blocks gets exactly what calling
// the decoder would give: the same blocks, the same end, and a failure where it happened.
class BlockReadAhead {
public:
    // Decodes the next block into room for blockFrames; gives how many it decoded, 0 at the end.
    using Decode = std::function<std::size_t(float* to)>;

    // At most `depth` blocks are made ahead. The thread starts at the first next().
    BlockReadAhead(std::size_t blockFrames, std::size_t depth, Decode decode);
    ~BlockReadAhead();
    BlockReadAhead(const BlockReadAhead&) = delete;
    BlockReadAhead& operator=(const BlockReadAhead&) = delete;

    // Starts the thread, if it has not started yet: next() does, when it is first called. The
    // owner may call it while another thread takes the blocks.
    void start();

    // The next block, in place of what `block` held (whose room is used again for a later
    // block); gives its size, 0 at the end and after it. Rethrows what the decoder threw.
    std::size_t next(std::vector<float>& block);

private:
    void work();

    const std::size_t blockFrames_;
    const std::size_t depth_;
    Decode decode_;  // the thread's only

    std::mutex mutex_;
    std::condition_variable workerWakes_;
    std::condition_variable readerWakes_;
    std::deque<std::vector<float>> ready_;
    std::vector<std::vector<float>> spare_;
    bool ended_ = false;
    std::exception_ptr failure_;
    bool stop_ = false;
    bool workerAsleep_ = false;
    bool readerAsleep_ = false;
    // Whether ready_ has a block or ended_ is set, for a reader that spins before it sleeps;
    // written under mutex_.
    std::atomic<bool> readyHint_{false};

    std::once_flag started_;
    std::thread worker_;
};

}  // namespace host
