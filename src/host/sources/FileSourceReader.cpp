#include "host/sources/FileSourceReader.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

// A few dozen of the decoder's requests, small enough to stay in the cache it decodes from.
constexpr std::size_t kReadSize = 128 * 1024;

FileSourceReader& readerOf(void* user) { return *static_cast<FileSourceReader*>(user); }

sf_count_t lengthOf(void* user) { return readerOf(user).length(); }
sf_count_t seekIn(sf_count_t offset, int whence, void* user) { return readerOf(user).seek(offset, whence); }
sf_count_t readFrom(void* to, sf_count_t count, void* user) { return readerOf(user).read(to, count); }
sf_count_t writeNothing(const void*, sf_count_t, void*) { return 0; }
sf_count_t tellOf(void* user) { return readerOf(user).tell(); }

}  // namespace

FileSourceReader::FileSourceReader(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique_for_overwrite<char[]>(kReadSize)) {}

sf_private_tag* FileSourceReader::open(SF_INFO& info) {
    SF_VIRTUAL_IO io{lengthOf, seekIn, readFrom, writeNothing, tellOf};
    return sf_open_virtual(&io, SFM_READ, &info, this);
}

std::int64_t FileSourceReader::length() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return -1;
    return status.st_size;
}

std::int64_t FileSourceReader::seek(std::int64_t offset, int whence) {
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = position_;
    else if (whence == SEEK_END)
        base = length();
    else if (whence != SEEK_SET)
        return -1;
    if (base < 0 || base + offset < 0) return -1;
    position_ = base + offset;
    return position_;
}

std::int64_t FileSourceReader::read(void* to, std::int64_t count) {
    auto* out = static_cast<char*>(to);
    std::int64_t done = 0;
    while (done < count) {
        const bool inBuffer =
            position_ >= bufferStart_ && position_ < bufferStart_ + static_cast<std::int64_t>(bufferFill_);
        if (!inBuffer) {
            const ssize_t got = ::pread(descriptor_, buffer_.get(), kReadSize, position_);
            if (got < 0 && errno == EINTR) continue;
            // The end of the file, or a read error: either way the decoder gets what there was.
            if (got <= 0) break;
            bufferStart_ = position_;
            bufferFill_ = static_cast<std::size_t>(got);
        }
        const auto at = static_cast<std::size_t>(position_ - bufferStart_);
        const auto take =
            static_cast<std::size_t>(std::min<std::int64_t>(count - done, static_cast<std::int64_t>(bufferFill_ - at)));
        std::memcpy(out + done, buffer_.get() + at, take);
        done += static_cast<std::int64_t>(take);
        position_ += static_cast<std::int64_t>(take);
    }
    return done;
}

}  // namespace host
