#include "views/SafeFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace views {

namespace {

std::string systemReason(int error)
{
    return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

// Writes and closes; the error number of the first step that failed, or 0.
int writeAndClose(std::FILE* file, std::string_view content)
{
    errno = 0;
    const std::size_t done = std::fwrite(content.data(), 1, content.size(), file);
    int error = done == content.size() ? 0 : (errno != 0 ? errno : EIO);
    if (error == 0 && std::fflush(file) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    return error;
}

} // namespace

std::string temporaryPathFor(const std::string& path)
{
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target.parent_path();
    // Appended piece by piece: GCC 12 mistakes "." + name for an overlapping copy.
    std::string name = ".";
    name += target.filename().string();
    name += ".part";
    temporary /= name;
    return temporary.string();
}

WriteOutcome writeFileSafely(const std::string& path, std::string_view content)
{
    std::error_code status;
    if (std::filesystem::is_directory(path, status)) {
        return {false, "Is a directory"};
    }
    const std::string temporary = temporaryPathFor(path);
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return {false, systemReason(errno)};
    }
    if (const int error = writeAndClose(file, content); error != 0) {
        std::filesystem::remove(temporary, status);
        return {false, systemReason(error)};
    }
    std::filesystem::rename(temporary, path, status);
    if (status) {
        const std::string reason = status.message();
        std::filesystem::remove(temporary, status);
        return {false, reason};
    }
    return {true, {}};
}

} // namespace views
