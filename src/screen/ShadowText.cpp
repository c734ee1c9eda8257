#include <string>

#include "platform/GraphLibrary.h"
#include "screen/Primitives.h"

namespace screen {

namespace {
constexpr std::size_t kTextCapacity = 255;
}  // namespace

void Primitives::DrawShadowText(int x, int y, int shadowColour, int textColour, std::string_view text) {
    text = text.substr(0, kTextCapacity);
    library_.setColour(shadowColour);
    library_.setTextJustify(platform::LeftText, platform::TopText);
    library_.outTextXY(x + 1, y + 1, text);
    library_.setColour(textColour);
    library_.outTextXY(x, y, text);
}

}  // namespace screen
