#include "host/run/InstalledProgram.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/run/LiveParts.h"

// The install's bin folder; the build sets it from its install folders.
#ifndef KORAVEL_INSTALL_BINDIR
#define KORAVEL_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace host {

bool isInstalledProgram(const std::string& executable) {
    namespace fs = std::filesystem;
    if (executable.empty()) return false;
    std::error_code error;
    const fs::path folder = fs::path(executable).parent_path();
    if (fs::equivalent(folder, fs::path(KORAVEL_INSTALL_BINDIR), error)) return true;
    const std::vector<std::string> modules = liveModuleCandidates(executable);
    // Beside the executable first (the build tree), then under the library folder.
    return modules.size() == 2 && !fs::exists(modules.front(), error) && fs::exists(modules.back(), error);
}

}  // namespace host
