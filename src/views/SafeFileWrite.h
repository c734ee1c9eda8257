#pragma once

#include <string>
#include <string_view>

namespace views {

struct WriteOutcome {
    bool written = false;
    std::string reason;  // why not, as the system put it; empty when written
};

// Writes the whole content to path without ever leaving a part of it there: the bytes go to a
// temporary file of a name of its own in the same folder, made new (never an existing file or a
// link planted there), which replaces the old file only when every byte has reached it and it is
// closed. The new file keeps the old one's permissions. Two saves of one name at once each
// write their own temporary file, and the last to finish is the file. On failure the temporary
// file is removed and a file already at path is left as it was.
[[nodiscard]] WriteOutcome writeFileSafely(const std::string& path, std::string_view content);

// The file a safe write makes: a new temporary file of a name of its own beside path, with the
// permissions path has (or what the umask leaves), which replaces path when committed and goes
// when abandoned (or destroyed uncommitted). For writers that need the descriptor themselves.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // -1 when the temporary file could not be made; error() says why.
    [[nodiscard]] int descriptor() const noexcept { return descriptor_; }
    [[nodiscard]] const std::string& error() const noexcept { return error_; }
    // The descriptor is the caller's to close from here on (fdopen, sf_open_fd).
    void releaseDescriptor() noexcept { descriptor_ = -1; }
    // After the caller has written and closed it: puts it in place of path.
    bool commit();
    void abandon();

private:
    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    std::string error_;
    bool done_ = false;
};

// Whether path may be replaced by a safe write: it is missing or a regular file. Otherwise the
// reason ("Is a directory", "Not a regular file").
[[nodiscard]] std::string notReplaceable(const std::string& path);

// The pattern of the temporary files a save of path writes first: ".NAME.XXXXXX.part", the X's
// different each time.
[[nodiscard]] std::string temporaryPatternFor(const std::string& path);

}  // namespace views
