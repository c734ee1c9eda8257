#pragma once
// What a drawing sequence did to the VGA, read off the machine's tap: the graphics controller and
// map mask registers written, and video memory read and written, in order.
#include <cstdint>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "machine/Tap.h"
#include "platform/VideoRegisters.h"

namespace screen_test {

// One step of a drawing sequence: a register written (the index in `address`) or a video memory
// byte read or written.
struct VideoAccess {
    enum class Kind : uint8_t { Graphics, MapMask, Read, Write };
    Kind kind = Kind::Read;
    uint16_t address = 0;
    uint8_t value = 0;
    friend bool operator==(const VideoAccess&, const VideoAccess&) = default;
};

// Records every access while it lives.
class VideoTrace : public machine::Tap {
public:
    explicit VideoTrace(machine::Machine& machine) : machine_(machine) { machine_.setTap(this); }
    ~VideoTrace() override { machine_.setTap(nullptr); }
    VideoTrace(const VideoTrace&) = delete;
    VideoTrace& operator=(const VideoTrace&) = delete;

    void portWritten(uint16_t port, uint8_t value) override {
        switch (port) {
        case Registers::kSequencerPort:
            sequencerIndex_ = value;
            break;
        case Registers::kSequencerPort + 1:
            if (sequencerIndex_ == Registers::kMapMaskIndex)
                accesses.push_back({VideoAccess::Kind::MapMask, Registers::kMapMaskIndex, value});
            break;
        case Registers::kGraphicsPort:
            graphicsIndex_ = value;
            break;
        case Registers::kGraphicsPort + 1:
            accesses.push_back({VideoAccess::Kind::Graphics, graphicsIndex_, value});
            break;
        default:
            break;
        }
    }
    void videoRead(uint16_t offset, uint8_t value) override {
        accesses.push_back({VideoAccess::Kind::Read, offset, value});
    }
    void videoWritten(uint16_t offset, uint8_t value) override {
        accesses.push_back({VideoAccess::Kind::Write, offset, value});
    }

    std::vector<VideoAccess> accesses;

private:
    using Registers = platform::VideoRegisters;

    machine::Machine& machine_;
    uint8_t sequencerIndex_ = 0;
    uint8_t graphicsIndex_ = 0;
};

// The register writes and video memory accesses of `action`, in order.
template <class Action>
std::vector<VideoAccess> videoAccessesOf(machine::Machine& machine, Action action) {
    VideoTrace trace(machine);
    action();
    return std::move(trace.accesses);
}

}  // namespace screen_test
