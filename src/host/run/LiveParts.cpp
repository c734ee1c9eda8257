#include "host/run/LiveParts.h"

#include <dlfcn.h>

#include <filesystem>

#include "host/base/ExecutablePath.h"

// The program's folder under the library folder, from the folder of the installed executable;
// the build sets it from its install folders.
#ifndef KORAVEL_LIVE_MODULE_FROM_BINDIR
#define KORAVEL_LIVE_MODULE_FROM_BINDIR "../lib/koravel"
#endif

namespace host {

namespace {

namespace fs = std::filesystem;

FoundLiveParts fromEntry(void* symbol, const std::string& where) {
    const LiveParts* parts = reinterpret_cast<LivePartsEntry>(symbol)(kLivePartsVersion);
    if (parts == nullptr) return {nullptr, where + " was built for another version of the program"};
    return {parts, {}};
}

}  // namespace

std::vector<std::string> liveModuleCandidates(const std::string& executable) {
    if (executable.empty()) return {};
    const fs::path folder = fs::path(executable).parent_path();
    return {(folder / kLiveModuleName).string(),
            (folder / KORAVEL_LIVE_MODULE_FROM_BINDIR / kLiveModuleName).lexically_normal().string()};
}

FoundLiveParts findLiveParts() {
    // A program that has them linked in (a test program) uses its own.
    if (void* entry = dlsym(RTLD_DEFAULT, kLivePartsEntry)) return fromEntry(entry, "this program");

    const std::vector<std::string> candidates = liveModuleCandidates(executablePath());
    if (candidates.empty())
        return {nullptr,
                std::string("cannot find ") + kLiveModuleName + ": the system does not tell where the program is"};
    std::string path = candidates.back();
    for (const std::string& candidate : candidates) {
        std::error_code error;
        if (fs::exists(candidate, error)) {
            path = candidate;
            break;
        }
    }
    // Loading it again gives the same handle. It is never closed: SDL's threads and its exit
    // handlers run in it.
    // What the system says names the file.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return {nullptr, std::string("cannot load the window and audio device part: ") + dlerror()};
    void* entry = dlsym(module, kLivePartsEntry);
    if (entry == nullptr) return {nullptr, std::string("cannot load the window and audio device part: ") + dlerror()};
    return fromEntry(entry, path);
}

}  // namespace host
