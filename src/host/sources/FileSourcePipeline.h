#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/sources/Resampler.h"

namespace host {

// A file source's decoding and resampling, done on a thread of its own ahead of the card.
//
// What the card reads is exactly what the file source gives on the caller's thread. Its steps
// never depend on when they are taken: the decoder's blocks are the same whatever the card's
// rate, and between two changes of rate the converter is fed first the input from where the
// change left it and then one decoded block after another. So the worker takes those steps
// early and hands out each step's output (a chunk) with what a change of rate would need from
// it: where its input ends, how much input the converter has taken since the change, and what
// it still owes. When the card asks for another rate, the reader finds the chunk the file
// source would have been at, works out from it where the new converter starts, and the worker
// starts again from there, dropping what it had made ahead. The reader waits for each chunk,
// never for a time, so what it gets does not depend on how fast the worker runs.
class FileSourcePipeline {
public:
    // Gives the next block of mono samples at the file's rate, at most blockFrames of them, in
    // `block`: decoded into its room, or in place of it (the room then serves a later block);
    // gives how many, 0 at the end or where nothing more can be decoded.
    using BlockDecoder = std::function<std::size_t(std::vector<float>& block)>;

    struct Shape {
        unsigned fileRate;
        std::size_t blockFrames;
        // The most input a change of rate feeds again to the new converter.
        std::size_t historyLimit;
        // Whether a sample may be a non-finite number, which the converter gets as silence.
        bool mayBeNonFinite;
    };

    // The file's first blocks, already decoded: none for a file with no samples, and
    // decodedToTheEnd when the decoder has given its end after them. decode gives the ones
    // after them, only ever on the worker.
    struct FirstBlocks {
        std::vector<std::vector<float>> blocks;
        bool decodedToTheEnd = false;
    };

    FileSourcePipeline(Shape shape, FirstBlocks first, BlockDecoder decode);
    ~FileSourcePipeline();
    FileSourcePipeline(const FileSourcePipeline&) = delete;
    FileSourcePipeline& operator=(const FileSourcePipeline&) = delete;

    std::size_t read(float* out, std::size_t n, unsigned rate);
    bool ended() const;
    // Before the first read, the worker starts converting for this rate; a first read at another
    // rate starts it again from the beginning. Once the source has been read, nothing happens.
    void expectRate(unsigned rate);

private:
    // One step's output, in input positions counted from the file's first sample.
    struct Chunk {
        std::vector<float> samples;
        std::int64_t from = 0;   // the first input sample it was made from
        std::int64_t to = 0;     // past the last; a converter's flush has from == to
        std::int64_t taken = 0;  // input the converter had taken since the change, with this
        double owed = 0.0;       // output the converter still owed after it
    };
    // Where a run at one rate starts: first the input [from, to), then the blocks from `to`.
    struct Start {
        std::uint64_t generation = 0;  // 0 before the first read
        unsigned rate = 0;
        bool resampled = false;
        std::int64_t from = 0;
        std::int64_t to = 0;
        // The input [from, to) went through a converter before, which silenced what was not a
        // finite number; passed through now, it must come out as it did then.
        bool alreadyConverted = false;
    };
    struct Block {
        std::int64_t from;
        std::vector<float> samples;
        std::int64_t to() const { return from + static_cast<std::int64_t>(samples.size()); }
    };

    // The reader's side.
    void changeRate(unsigned rate);
    bool nextChunk();
    bool drained() const { return !hasChunk_ || offset_ == chunk_.samples.size(); }

    // The worker's side.
    // What the reader wants made next: the run, and the input it may still go back to.
    struct Order {
        Start wanted;
        std::int64_t keepFrom = 0;
    };
    void work();
    // Sleeps until there is something to make, and takes the room of a chunk read for it; nothing
    // once the source is going.
    std::optional<Order> awaitOrder(bool refilling, std::vector<float>& room);
    // Makes the order's next chunk; false once the run has given its last, or failed.
    bool takeStep(const Order& order, Chunk& chunk, std::exception_ptr& failure);
    // Gives the chunk, or the run's end, to the reader unless it has moved on; whether to wake it.
    bool handOver(Chunk&& chunk, bool made, const std::exception_ptr& failure, bool& refilling);
    void startRun(const Start& start);
    // The run's next chunk; false once the run has given its last.
    bool makeChunk(Chunk& chunk);
    void convert(Chunk& chunk, std::int64_t from, std::int64_t to, bool scrub);
    // The decoded block that starts at `from`, decoding it if it is next; null at the end.
    const Block* blockAt(std::int64_t from);
    void dropBlocksBefore(std::int64_t from);

    const Shape shape_;
    // Input made ahead at most, counted in input samples from the chunk being read.
    const std::int64_t aheadLimit_;

    // Reader only.
    unsigned rate_ = 0;
    bool read_ = false;
    bool fileEmpty_;
    Start start_;
    Chunk chunk_;
    bool hasChunk_ = false;
    std::size_t offset_ = 0;
    bool runEnded_ = false;

    // Worker only.
    BlockDecoder decode_;
    std::deque<Block> blocks_;
    std::vector<std::vector<float>> spare_;
    bool decodeEnded_ = false;
    std::uint64_t runGeneration_ = 0;
    Start run_;
    std::unique_ptr<Resampler> resampler_;
    bool firstTaken_ = false;
    bool flushed_ = false;
    bool runFinished_ = false;
    std::size_t runChunks_ = 0;  // made in this run
    std::int64_t position_ = 0;  // where the next block starts
    std::int64_t decodedTo_ = 0;
    std::int64_t taken_ = 0;
    std::vector<float> fed_;

    // Shared, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable workerWakes_;
    std::condition_variable readerWakes_;
    bool stop_ = false;
    Start wanted_;
    std::deque<Chunk> ready_;
    std::vector<std::vector<float>> returned_;  // room of chunks read, for the worker to reuse
    bool readyEnded_ = false;
    std::exception_ptr failure_;
    std::int64_t readerAt_ = 0;  // where the chunk being read ends
    std::int64_t keepFrom_ = 0;  // no change of rate can go back before this input sample
    std::int64_t madeTo_ = 0;    // where the worker's last chunk ends
    bool workerAsleep_ = false;
    bool readerAsleep_ = false;
    // Whether ready_ has a chunk or readyEnded_ is set, for a reader that spins before it sleeps;
    // written under mutex_.
    std::atomic<bool> readyHint_{false};

    std::thread worker_;
};

}  // namespace host
