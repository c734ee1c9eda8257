#pragma once
#include <string_view>

namespace app {

// The program's version, as its banner, its window title and the host's --version give it.
inline constexpr std::string_view kVersion = "1.03";

}  // namespace app
