#include "views/SafeFileWrite.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace views {

namespace {

constexpr std::string_view kSuffix = ".part";

std::string systemReason(int error) {
    return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

// The permissions a new file of path gets: an old file's own, else what the umask leaves.
mode_t modeFor(const std::string& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        return old.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes everything and closes; the error number of the first step that failed, or 0.
int writeAndClose(int descriptor, std::string_view content) {
    int error = 0;
    std::size_t done = 0;
    while (done < content.size() && error == 0) {
        const ssize_t wrote = ::write(descriptor, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            error = wrote < 0 ? errno : EIO;
        } else {
            done += static_cast<std::size_t>(wrote);
        }
    }
    if (::close(descriptor) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    return error;
}

}  // namespace

std::string temporaryPatternFor(const std::string& path) {
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target.parent_path();
    // A name the folder takes must make a temporary name it takes too: a long one is cut short
    // there (never inside a character of UTF-8), the X's keep it a name of its own.
    std::string own = target.filename().string();
    const std::size_t added = 1 + std::string_view(".XXXXXX").size() + kSuffix.size();
    const long folderLimit = ::pathconf(temporary.empty() ? "." : temporary.c_str(), _PC_NAME_MAX);
    const std::size_t limit = folderLimit > 0 ? static_cast<std::size_t>(folderLimit) : std::size_t{NAME_MAX};
    if (own.size() + added > limit && limit > added) {
        std::size_t keep = limit - added;
        while (keep > 0 && (static_cast<unsigned char>(own[keep]) & 0xC0) == 0x80) --keep;
        own.resize(keep);
    }
    // Appended piece by piece: GCC 12 mistakes "." + name for an overlapping copy.
    std::string name = ".";
    name += own;
    name += ".XXXXXX";
    name += kSuffix;
    temporary /= name;
    return temporary.string();
}

std::string notReplaceable(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        return S_ISDIR(existing.st_mode) ? "Is a directory" : "Not a regular file";
    }
    return {};
}

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
    const mode_t mode = modeFor(path_);
    const std::string pattern = temporaryPatternFor(path_);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Made new with a name no one could know beforehand, so nothing planted there is written.
    descriptor_ = ::mkostemps(name.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC);
    if (descriptor_ < 0) {
        error_ = systemReason(errno);
        done_ = true;
        return;
    }
    temporary_ = name.data();
    if (::fchmod(descriptor_, mode) != 0) {
        error_ = systemReason(errno);
        abandon();
    }
}

ReplacingFile::~ReplacingFile() {
    if (!done_) {
        abandon();
    }
}

bool ReplacingFile::commit() {
    if (done_) {
        return false;
    }
    done_ = true;
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error_ = systemReason(errno);
        ::unlink(temporary_.c_str());
        return false;
    }
    return true;
}

void ReplacingFile::abandon() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty() && !done_) {
        ::unlink(temporary_.c_str());
    }
    done_ = true;
}

WriteOutcome writeFileSafely(const std::string& path, std::string_view content) {
    // Only a regular file is replaced: a folder, a device or a FIFO of that name stays what it is.
    if (const std::string why = notReplaceable(path); !why.empty()) {
        return {false, why};
    }
    ReplacingFile file(path);
    if (file.descriptor() < 0) {
        return {false, file.error()};
    }
    const int descriptor = file.descriptor();
    file.releaseDescriptor();
    if (const int error = writeAndClose(descriptor, content); error != 0) {
        file.abandon();
        return {false, systemReason(error)};
    }
    if (!file.commit()) {
        return {false, file.error()};
    }
    return {true, {}};
}

}  // namespace views
