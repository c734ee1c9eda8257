#include "platform/VideoModeLayer.h"

#include "platform/BiosVideo.h"
#include "platform/MouseKit.h"

namespace platform {

VideoModeLayer::VideoModeLayer(machine::Pc& machine, MouseKit& mouse) : machine_(machine), mouse_(mouse) {}

bool VideoModeLayer::selectMode(int entry) {
    entry_ = entry;
    return entry == Vga640x480Entry;
}

bool VideoModeLayer::activate() {
    if (entry_ != Vga640x480Entry) return false;
    if (!haveSavedMode_) {
        savedMode_ = bios_video::currentMode(machine_);
        haveSavedMode_ = true;
    }
    if (!bios_video::setMode(machine_, bios_video::kGraphicsMode)) return false;
    active_ = true;
    mouse_.setGraphicsMode(true);
    return true;
}

void VideoModeLayer::deactivate() {
    mouse_.setGraphicsMode(false);
    bios_video::setMode(machine_, static_cast<uint8_t>(savedMode_));
    active_ = false;
}

}  // namespace platform
