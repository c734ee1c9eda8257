#include "app/LineEditor.h"

#include <algorithm>

#include "machine/KeyCodes.h"

namespace app {

namespace {

constexpr std::string_view kAllowedPunctuation = "~`!@#$%^&()_-{}'";
constexpr char kDeleteCharacter = 127;

}  // namespace

bool isFileNameCharacter(char c) noexcept {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == kDeleteCharacter)
        return true;
    return c != '\0' && kAllowedPunctuation.find(c) != std::string_view::npos;
}

std::string padRight(std::string_view text, std::size_t n) {
    std::string padded(text);
    if (padded.size() < n) padded.append(n - padded.size(), ' ');
    return padded;
}

LineEditor::LineEditor(std::string& text, int maxLength, int width)
    : text_(text), maxLength_(std::max(maxLength, 0)), width_(std::max(width, 1)) {}

void LineEditor::beginPass() {
    if (length() > maxLength_) text_.resize(static_cast<std::size_t>(maxLength_));
    if (length() < cursor_) cursor_ = length() + 1;
    if (cursor_ > width_) cursor_ = width_;
}

unsigned LineEditor::codeAt(int p) const noexcept {
    if (p < 1 || p > length()) return 0;
    return static_cast<unsigned char>(text_[static_cast<std::size_t>(p - 1)]);
}

void LineEditor::deleteAt(int p) {
    if (p >= 1 && p <= length()) text_.erase(static_cast<std::size_t>(p - 1), 1);
}

void LineEditor::type(char c) {
    const auto at = static_cast<std::size_t>(cursor_ - 1);
    if (insert_) {
        text_.insert(std::min(at, text_.size()), 1, c);
    } else if (cursor_ <= length()) {
        text_[at] = c;
    } else {
        text_.push_back(c);
    }
    ++cursor_;
}

void LineEditor::press(std::uint16_t keyCode) {
    switch (keyCode) {
    case 0:
        return;
    case machine::keys::kBackspace:
        if (cursor_ > 1) {
            --cursor_;
            deleteAt(cursor_);
        }
        return;
    case machine::keys::kLeft:
        if (cursor_ > 1) --cursor_;
        return;
    case machine::keys::kRight:
        if (length() >= cursor_ && cursor_ < width_) ++cursor_;
        return;
    case machine::keys::kHome:
        cursor_ = 1;
        return;
    case machine::keys::kEnd:
        if (length() >= cursor_ && cursor_ < width_) cursor_ = length() + 1;
        return;
    case machine::keys::kDel:
        if (length() >= cursor_) deleteAt(cursor_);
        return;
    case machine::keys::kIns:
        insert_ = !insert_;
        return;
    case machine::keys::kCtrlLeft:
        // Back to the start of the word: names hold no blanks, so usually to the first position.
        if (cursor_ > 1) {
            do {
                --cursor_;
            } while (cursor_ > 1 && codeAt(cursor_) > 32);
        }
        return;
    case machine::keys::kCtrlRight:
        if (length() >= cursor_) {
            do {
                ++cursor_;
            } while (cursor_ <= length() && codeAt(cursor_) > 32);
        }
        return;
    case machine::keys::kEnter:
        if (!text_.empty()) {
            result_ = true;
            done_ = true;
        }
        return;
    case machine::keys::kEsc:
        result_ = false;
        done_ = true;
        return;
    default:
        break;
    }
    const char character = static_cast<char>(keyCode & 0xFF);
    if ((keyCode >> 8) != 0 && isFileNameCharacter(character)) type(character);
}

}  // namespace app
