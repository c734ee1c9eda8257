#include "host/base/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

void openClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is the one that is closed: those below it are open.
        const int opened = ::open("/dev/null", (descriptor == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (opened != descriptor && opened >= 0) ::close(opened);
    }
}

}  // namespace host
