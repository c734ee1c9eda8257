#include "host/outputs/TextOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/base/FifoWait.h"
#include "host/outputs/OutputCheck.h"
#include "views/SafeFileWrite.h"

namespace host {

TextOutput::TextOutput(std::string path, std::string header)
    : path_(std::move(path)), header_(std::move(header)), headerWritten_(header_.empty()) {
    if (toStandardOutput()) {
        file_ = stdout;
        return;
    }
    // A file the user may not write is kept, as every output keeps it, though its folder would
    // let it be replaced.
    if (const std::string why = cannotCreate(path_); !why.empty()) {
        error_ = "cannot create " + path_ + ": " + why;
        return;
    }
    if (!views::notReplaceable(path_).empty()) {
        std::string why;
        const int descriptor = openWaitingForPeer(path_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, why);
        if (descriptor < 0) {
            error_ = "cannot create " + path_ + ": " + why;
            return;
        }
        file_ = ::fdopen(descriptor, "w");
        if (file_ == nullptr) {
            fail("cannot create");
            ::close(descriptor);
        }
        return;
    }
    replacing_ = std::make_unique<views::ReplacingFile>(path_);
    if (replacing_->descriptor() >= 0) file_ = ::fdopen(replacing_->descriptor(), "w");
    if (file_ == nullptr) {
        if (replacing_->descriptor() < 0)
            error_ = "cannot create " + path_ + ": " + replacing_->error();
        else
            fail("cannot create");
        replacing_->abandon();
        return;
    }
    replacing_->releaseDescriptor();
}

TextOutput::~TextOutput() { finish(); }

void TextOutput::fail(const char* doing) {
    if (!error_.empty()) return;
    if (errno == EPIPE) readerGone_ = true;
    const std::string where = toStandardOutput() ? "standard output" : path_;
    error_ = std::string(doing) + " " + where + ": " + std::strerror(errno != 0 ? errno : EIO);
}

bool TextOutput::putHeader() {
    if (headerWritten_) return true;
    headerWritten_ = true;
    return writeLine(header_);
}

bool TextOutput::writeLine(const std::string& line) {
    if (!ok() || file_ == nullptr) return false;
    if (!putHeader()) return false;
    errno = 0;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
        (toStandardOutput() && std::fflush(file_) != 0)) {
        fail("cannot write");
        return false;
    }
    return true;
}

void TextOutput::abandon() {
    if (file_ != nullptr && !toStandardOutput()) std::fclose(file_);
    file_ = nullptr;
    if (replacing_) replacing_->abandon();
    replacing_.reset();
}

bool TextOutput::finish() {
    if (file_ != nullptr && !toStandardOutput()) putHeader();
    if (file_ != nullptr) {
        errno = 0;
        const bool flushed = std::fflush(file_) == 0;
        const bool closed = toStandardOutput() || std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed || !closed) fail("cannot write");
    }
    if (replacing_) {
        if (!ok()) {
            replacing_->abandon();
        } else if (!replacing_->commit()) {
            error_ = "cannot write " + path_ + ": " + replacing_->error();
        }
        replacing_.reset();
    }
    return ok();
}

}  // namespace host
