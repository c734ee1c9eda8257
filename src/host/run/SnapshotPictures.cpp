/*
 * Keeps up to two earlier pictures, so that a snapshot taken after the return to text mode can
 * still show graphics. The mode set and end request calls fill them, and picture() chooses among
 * them and the live screen.
 */
#include "host/run/SnapshotPictures.h"

#include "host/run/ScreenImage.h"
#include "machine/Machine.h"

namespace host {

namespace {

// Compares every later pixel with the first; an empty or one-pixel image counts as blank.
bool isBlank(const RgbImage& image) {
    for (std::size_t i = 3; i + 2 < image.rgb.size(); i += 3) {
        if (image.rgb[i] != image.rgb[0] || image.rgb[i + 1] != image.rgb[1] || image.rgb[i + 2] != image.rgb[2])
            return false;
    }
    return true;
}

bool showsGraphics(machine::Machine& machine) {
    return machine.videoBios().mode() == machine::VideoBios::kGraphicsMode;
}

}  // namespace

void SnapshotPictures::modeSet(machine::Machine& machine, bool fromGraphics, std::uint8_t mode) {
    if (!keep_) return;
    if (fromGraphics) {
        RgbImage picture = captureScreen(machine.vga());
        // The first picture is kept even when blank, so that there is one to fall back on.
        if (!lastGraphics_ || !isBlank(picture)) lastGraphics_ = std::move(picture);
    } else if (mode == machine::VideoBios::kGraphicsMode) {
        lastGraphics_.reset();
    }
}

void SnapshotPictures::endRequested(machine::Machine& machine) {
    if (keep_ && showsGraphics(machine)) atEnd_ = captureScreen(machine.vga());
}

RgbImage SnapshotPictures::picture(machine::Machine& machine) const {
    return showsGraphics(machine) ? captureScreen(machine.vga())
           : atEnd_               ? *atEnd_
           : lastGraphics_        ? *lastGraphics_
                                  : captureScreen(machine.vga());
}

}  // namespace host
