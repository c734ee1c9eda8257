#include "host/settings/SettingsLookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace host {

namespace {

constexpr const char* kFileName = "KORAVEL.INI";

// KORAVEL.INI of the current folder, however its name is written; the exact name first. The
// folder may be one of thousands of recordings, each tuned by a run of its own: its names are
// compared as the system gives them, with nothing made of each.
std::string inCurrentFolder() {
    std::error_code error;
    if (std::filesystem::exists(kFileName, error)) return kFileName;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir("."), ::closedir);
    if (!folder) return {};
    while (const dirent* entry = ::readdir(folder.get())) {
        if (::strcasecmp(entry->d_name, kFileName) == 0) return entry->d_name;
    }
    return {};
}

std::string inConfigFolder(const EnvironmentReader& environment) {
    std::filesystem::path folder;
    const char* config = environment("XDG_CONFIG_HOME");
    // A relative XDG folder is to be ignored, as an unset one.
    if (config != nullptr && *config == '/') {
        folder = config;
    } else if (const char* home = environment("HOME"); home != nullptr && *home != '\0') {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    const std::filesystem::path file = folder / "koravel" / kFileName;
    std::error_code error;
    return std::filesystem::exists(file, error) ? file.string() : std::string();
}

// The file's text, or why it is not read.
std::string readWhole(const std::string& path, std::string& text) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (static_cast<std::size_t>(status.st_size) > FoundSettings::kLargestFile)
        return "larger than " + std::to_string(FoundSettings::kLargestFile / (1 << 20)) + " MB";
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::strerror(errno != 0 ? errno : EACCES);
    std::ostringstream whole;
    whole << file.rdbuf();
    if (file.bad()) return "cannot be read";
    text = whole.str();
    if (text.size() > FoundSettings::kLargestFile) return "larger than 1 MB";
    return {};
}

std::size_t linesOf(const std::string& text) {
    if (text.empty()) return 0;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + (text.back() == '\n' ? 0 : 1);
}

}  // namespace

FoundSettings findSettings(const HostOptions& options, const EnvironmentReader& environment) {
    FoundSettings found;
    std::string path = options.settingsPath;
    const bool named = !path.empty();
    if (!named) path = inCurrentFolder();
    if (path.empty()) path = inConfigFolder(environment);
    if (!path.empty()) {
        std::string text;
        const std::string why = readWhole(path, text);
        if (why.empty()) {
            found.path = path;
            found.text = std::move(text);
        } else if (named) {
            found.error = "cannot read the settings file " + path + ": " + why;
            return found;
        } else {
            found.notice = "the settings file " + path + " is not read (" + why + "); the defaults are used";
        }
    }
    found.fileLines = linesOf(found.text);
    if (!found.text.empty() && found.text.back() != '\n') found.text += '\n';
    for (const std::string& line : options.settingLines) found.text += line + "\n";
    return found;
}

}  // namespace host
