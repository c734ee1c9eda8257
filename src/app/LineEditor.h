#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The characters typing may enter into a DOS file name, in the editor's own order; blanks and
// the characters DOS forbids in names (. , : ; * ? \ / + and the like) are not among them.
[[nodiscard]] bool isFileNameCharacter(char c) noexcept;

// text followed by blanks up to n characters; unchanged when it is already that long.
[[nodiscard]] std::string padRight(std::string_view text, std::size_t n);

// What the line editor does with the text and its cursor, apart from drawing. The text is the
// caller's and is changed in place. Positions count from 1.
class LineEditor {
public:
    LineEditor(std::string& text, int maxLength, int width);

    // The start of each pass: a text that insertion made too long loses its end, and the
    // cursor is kept within the text plus one and within the field.
    void beginPass();
    // One key code (0 when no key came). Only Enter on a non-empty text and Esc end the edit.
    void press(std::uint16_t keyCode);

    [[nodiscard]] int cursor() const noexcept { return cursor_; }
    [[nodiscard]] bool insertMode() const noexcept { return insert_; }
    [[nodiscard]] bool done() const noexcept { return done_; }
    // True when the user confirmed the text with Enter.
    [[nodiscard]] bool result() const noexcept { return result_; }
    [[nodiscard]] const std::string& text() const noexcept { return text_; }

private:
    [[nodiscard]] int length() const noexcept { return static_cast<int>(text_.size()); }
    // The character at position p (1-based) as an unsigned code.
    [[nodiscard]] unsigned codeAt(int p) const noexcept;
    void deleteAt(int p);
    void type(char c);

    std::string& text_;
    int maxLength_;
    int width_;
    int cursor_ = 1;
    bool insert_ = false;
    bool done_ = false;
    bool result_ = false;
};

}  // namespace app
