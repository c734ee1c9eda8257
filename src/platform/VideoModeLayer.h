#pragma once

namespace machine {
class Pc;
}

namespace platform {

class MouseKit;

// The mouse kit's video-mode layer: switches the BIOS into the cursor's graphics mode and back.
class VideoModeLayer {
public:
    // The 640x480 16-colour entry, the only one the cursor supports.
    static constexpr int Vga640x480Entry = 5;

    VideoModeLayer(machine::Pc& machine, MouseKit& mouse);

    // Chooses the mode entry that activate() sets; false for an entry we do not support.
    bool selectMode(int entry);
    // Remembers the BIOS mode in force (the first time only), sets mode 12h, marks the layer
    // active and tells the kit the graphics mode is on. False when the entry is not 5.
    bool activate();
    // Tells the kit the mode is off, puts the remembered BIOS mode back, marks it inactive.
    void deactivate();
    [[nodiscard]] bool active() const { return active_; }

private:
    machine::Pc& machine_;
    MouseKit& mouse_;
    int entry_ = -1;
    bool active_ = false;
    bool haveSavedMode_ = false;
    int savedMode_ = 3;
};

}  // namespace platform
