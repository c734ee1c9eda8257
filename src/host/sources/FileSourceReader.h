#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct SF_INFO;
struct sf_private_tag;

namespace host {

// A regular audio file handed to libsndfile from large reads of our own: the decoder asks for
// a few kilobytes at a time, and a system call for each costs about as much as decoding them.
// The file stays open on its descriptor, which the caller owns; the reader must outlive what
// open() returns.
class FileSourceReader {
public:
    explicit FileSourceReader(int descriptor);
    FileSourceReader(const FileSourceReader&) = delete;
    FileSourceReader& operator=(const FileSourceReader&) = delete;

    // The file opened for decoding through this reader, or null (sf_strerror(nullptr) says why).
    sf_private_tag* open(SF_INFO& info);

    std::int64_t length() const;
    std::int64_t seek(std::int64_t offset, int whence);
    std::int64_t read(void* to, std::int64_t count);
    std::int64_t tell() const { return position_; }

private:
    int descriptor_;
    // Left as it comes: only what a read fills is ever touched, so a short file costs no more.
    std::unique_ptr<char[]> buffer_;
    std::int64_t bufferStart_ = 0;  // where in the file buffer_[0] was read from
    std::size_t bufferFill_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace host
