#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace settings {

// A byte string with a fixed capacity: storing a longer text cuts it.
class Text {
public:
    explicit Text(std::size_t capacity, std::string_view initial = {}) : capacity_(capacity) { assign(initial); }

    void assign(std::string_view text) { value_.assign(text.substr(0, capacity_)); }

    // Appends as much of the text as still fits.
    void append(std::string_view text) { value_.append(text.substr(0, capacity_ - value_.size())); }

    [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
    [[nodiscard]] std::size_t size() const noexcept { return value_.size(); }
    [[nodiscard]] bool empty() const noexcept { return value_.empty(); }
    [[nodiscard]] std::string_view view() const noexcept { return value_; }
    [[nodiscard]] const std::string& str() const noexcept { return value_; }

    friend bool operator==(const Text& text, std::string_view other) noexcept { return text.view() == other; }

private:
    std::size_t capacity_;
    std::string value_;
};

}  // namespace settings
