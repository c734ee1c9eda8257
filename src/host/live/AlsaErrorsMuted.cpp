#include "host/live/AlsaErrorsMuted.h"

#include <dlfcn.h>

namespace host {

namespace {

// The library's handler type: snd_lib_error_handler_t. ALSA is not a dependency of the build;
// SDL loads it itself when it uses it, and the same loaded library is found here by name.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler handler);

void ignoreError(const char*, int, const char*, int, const char*, ...) {}

SetHandler setHandlerOf(void* library) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
}

}  // namespace

AlsaErrorsMuted::AlsaErrorsMuted() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (const SetHandler set = setHandlerOf(library_)) set(&ignoreError);
}

AlsaErrorsMuted::~AlsaErrorsMuted() {
    // nullptr puts back the library's own handler, which prints to standard error.
    if (const SetHandler set = setHandlerOf(library_)) set(nullptr);
    if (library_ != nullptr) dlclose(library_);
}

}  // namespace host
