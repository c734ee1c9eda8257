#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace settings {

// Reads text lines ending in LF or CR LF (the last one may have no end at all, or a lone CR). A line longer
// than the limit keeps its first characters and the rest of it is skipped, so neither a huge
// line nor a file without line ends costs more memory than one short line.
class LineReader {
public:
    static constexpr std::size_t kMaxLineLength = 255;

    explicit LineReader(std::istream& input, std::size_t maxLength = kMaxLineLength) noexcept
        : input_(input), maxLength_(maxLength) {}

    // Reads the next line into `line`, without its line end. False at the end of the input.
    bool next(std::string& line);

private:
    std::istream& input_;
    std::size_t maxLength_;
};

}  // namespace settings
