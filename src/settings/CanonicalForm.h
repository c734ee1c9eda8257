#pragma once

#include <string>
#include <string_view>

namespace settings {

// Keys and values are compared in canonical form: every TAB and blank removed, wherever it
// stands, and the letters upper-cased, a-z and the code-page-437 letters ä ü ö å æ é ñ ç.
// Every other byte is kept as it is.
[[nodiscard]] std::string canonicalForm(std::string_view text);

// Upper case of one byte as the canonical form makes it.
[[nodiscard]] char canonicalUpper(char c) noexcept;

}  // namespace settings
