#include "host/Main.h"

#include <cstdio>

namespace host {

int runMain(int, char**) {
    std::puts("KORAVEL 1.03");
    std::puts("The tuner is not built yet: this build holds the virtual machine only.");
    return 0;
}

}  // namespace host
