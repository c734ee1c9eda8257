#include "host/outputs/SharedPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <tuple>

namespace host {

namespace {

// What tells one file from another: its device and inode, or the path it resolves to while it
// is not there. Nothing for what may be shared (a device, a socket, a folder whose own error
// comes later).
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string resolved;
    bool standardOutput = false;

    bool sameFileAs(const Identity& other) const {
        if (standardOutput && other.standardOutput) return false;
        return std::tie(device, inode, resolved) == std::tie(other.device, other.inode, other.resolved);
    }
};

bool isOwnFile(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode); }

std::optional<Identity> identityOf(const std::string& path) {
    struct stat status {};
    if (path == "-") {
        if (::fstat(STDOUT_FILENO, &status) != 0 || !isOwnFile(status)) return std::nullopt;
        return Identity{status.st_dev, status.st_ino, {}, true};
    }
    if (::stat(path.c_str(), &status) == 0)
        return isOwnFile(status) ? std::optional<Identity>(Identity{status.st_dev, status.st_ino, {}, false})
                                 : std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return Identity{0, 0, error ? absolute.string() : resolved.string(), false};
}

}  // namespace

std::string sharedFile(const std::vector<NamedFile>& files) {
    std::vector<std::optional<Identity>> identities;
    std::vector<std::size_t> written;
    for (std::size_t i = 0; i < files.size(); ++i) {
        identities.push_back(files[i].path.empty() ? std::nullopt : identityOf(files[i].path));
        if (files[i].written) written.push_back(i);
    }
    // Only a pair with an output in it can clash: a batch of ten thousand inputs and two outputs
    // is twenty thousand comparisons, not fifty million.
    const auto clash = [&](std::size_t i, std::size_t j) {
        return identities[i] && identities[j] && identities[i]->sameFileAs(*identities[j]);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto against = [&](std::size_t j) -> std::string {
            if (j <= i || !clash(i, j)) return {};
            const NamedFile& first = files[i].written ? files[i] : files[j];
            const NamedFile& second = files[i].written ? files[j] : files[i];
            return first.name + " and " + second.name + " are one file; " +
                   (second.written ? "give each output its own" : "an output may not replace what the run reads");
        };
        if (files[i].written) {
            for (std::size_t j = i + 1; j < files.size(); ++j)
                if (std::string why = against(j); !why.empty()) return why;
        } else {
            for (const std::size_t j : written)
                if (std::string why = against(j); !why.empty()) return why;
        }
    }
    return {};
}

}  // namespace host
