#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/outputs/Output.h"

struct sf_private_tag;
namespace views {
class ReplacingFile;
}

namespace host {

// --record: the blocks the program analyses, in order, as an unsigned 8-bit mono WAV file at
// the program's rounded effective rate. The file is made with the first block, when that rate
// is known; whether it can be made at all is known at once.
class WavRecorder : public Output {
public:
    explicit WavRecorder(std::string path);
    ~WavRecorder() override;
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    // block holds signed samples -128..127, stored as sample + 128.
    void write(std::span<const std::int16_t> block, double effectiveRate);

    std::string startFailure() const override { return startFailure_; }
    bool block(std::span<const std::int16_t> samples, double effectiveRate) override;
    // Completes the file (its header counts every block) and puts it in place; false when that
    // failed, which error() then says.
    bool finish() override;
    // A file begun is never put in place, and nothing more is written.
    void abandon() override;

    // Empty while all is well; after a failure nothing more is written.
    [[nodiscard]] const std::string& error() const override { return error_; }
    [[nodiscard]] std::uint64_t framesWritten() const { return frames_; }

private:
    bool open(double effectiveRate);
    void close();

    std::string path_;
    std::string startFailure_;
    std::unique_ptr<views::ReplacingFile> replacing_;
    sf_private_tag* file_ = nullptr;
    std::string error_;
    std::uint64_t frames_ = 0;
    bool abandoned_ = false;
};

}  // namespace host
