#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/base/OpenedSource.h"
#include "host/sources/BlockReadAhead.h"
#include "host/sources/FileSourcePipeline.h"
#include "host/sources/FileSourceReader.h"
#include "host/sources/Resampler.h"
#include "machine/AudioSource.h"

struct sf_private_tag;

namespace host {

// An audio file (WAV, FLAC, OGG and whatever else libsndfile reads) as the card's input: mixed
// to mono as the mean of its channels, converted to the rate the card asks for, and passed
// through untouched when that rate is the file's own. A file that stops short of what its header
// promises, or that cannot be decoded further, simply ends there.
//
// Decoding and converting run ahead of the card on two threads of their own (BlockReadAhead
// decodes, FileSourcePipeline converts), or on the caller's thread; both give the same samples
// and end at the same read.
class FileSource : public machine::AudioSource {
public:
    enum class Decoding { Ahead, OnTheCallersThread };

    // The file, or the reason it cannot be read: missing, unreadable, not audio.
    static OpenedSource open(const std::string& path, Decoding decoding = Decoding::Ahead);

    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t read(float* out, std::size_t n, unsigned rate) override;
    bool ended() const override;
    // Decoding and converting ahead start before the first read: the first block is then ready
    // when the card first listens.
    void start(unsigned rate) override;

    unsigned fileRate() const { return fileRate_; }
    unsigned channels() const { return channels_; }

private:
    FileSource(sf_private_tag* file, int descriptor, std::unique_ptr<FileSourceReader> reader, unsigned rate,
               unsigned channels, bool mayBeNonFinite, Decoding decoding);

    void changeRate(unsigned rate);
    // Decodes the next block into input_; false at the end of what can be decoded.
    bool decode();
    // Decodes the next block, mixed to mono, into room for a block; 0 at the end.
    std::size_t decodeBlock(float* to);
    // Makes more output ready in output_; false when there is none left at all.
    bool produce();
    // Whether the samples waiting to be delivered have run out.
    bool drained() const;
    // Moves what input_ must keep to its front, so that a block can be decoded after it.
    void makeRoom();

    sf_private_tag* file_;
    int descriptor_;
    std::unique_ptr<FileSourceReader> reader_;  // what file_ reads through; none for a pipe
    unsigned fileRate_;
    unsigned channels_;
    unsigned rate_ = 0;  // the rate last asked for; 0 before the first read
    // Whether the encoding can give a sample that is not a finite number (floating point ones).
    bool mayBeNonFinite_;
    bool decodeEnded_ = false;
    bool flushed_ = false;

    // The frames of a multi-channel file as decoded, before they are mixed to mono.
    std::vector<float> interleaved_;
    // Mono samples at the file's rate not yet delivered (equal rates) or not yet resampled:
    // input_[inputFirst_, inputEnd_). Before them lie the last historyCount_ samples given to
    // the resampler: when the card changes its rate, what the old resampler still held is fed
    // again to the new one, so no sound is lost. They stay where they were decoded, and only
    // the last of them move, when the room after inputEnd_ runs out.
    std::vector<float> input_;
    std::size_t inputFirst_ = 0;
    std::size_t inputEnd_ = 0;
    std::size_t historyCount_ = 0;
    // Resampled samples not yet delivered, in the resampler's own room.
    std::span<const float> output_;
    std::size_t outputFirst_ = 0;
    std::unique_ptr<Resampler> resampler_;
    // Set when the decoding runs ahead: the pipeline then does all of the above on its worker,
    // from blocks decoded ahead of it on a thread of their own.
    std::unique_ptr<BlockReadAhead> decodeAhead_;
    std::unique_ptr<FileSourcePipeline> pipeline_;
};

}  // namespace host
