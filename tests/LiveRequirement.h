#pragma once
// Tests that need a real X server or sound server skip on a developer's machine without them. On
// CI (CI=true, as its runner sets it), or with the test's own variable set, the servers are
// required: the test command installs them, so a missing one is a fault, not a reason to skip.
#include <cstdlib>
#include <cstring>

namespace test {

inline bool serversRequired(const char* variable) {
    const char* ci = std::getenv("CI");
    return std::getenv(variable) != nullptr || (ci != nullptr && std::strcmp(ci, "true") == 0);
}

}  // namespace test
