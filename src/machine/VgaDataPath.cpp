#include "machine/VgaDataPath.h"

namespace machine {

VgaDataPath::VgaDataPath() {
    for (std::uint8_t index = 0; index <= kBitMask; ++index) setGraphics(index, 0);
    setMapMask(0);
}

std::uint32_t VgaDataPath::generalWrite(std::uint32_t cell, std::uint8_t cpuByte) const {
    const std::uint32_t rotated = rotated_[cpuByte];
    const std::uint32_t latches = latches_;
    std::uint32_t data = (rotated & rotatedPlanes_) | (spreadPlanes(cpuByte) & spreadMask_) | fixedData_;
    data = ((data & (latches | keptByAnd_)) | (latches & orLatches_)) ^ (latches & xorLatches_);
    const std::uint32_t fromData = fromData_ & (rotated | unnarrowed_);
    return (cell & keptPlanes_) | (data & fromData) | (latches & (mapMask_ & ~fromData));
}

void VgaDataPath::setOtherGraphics(std::uint8_t index, std::uint8_t value) {
    switch (index) {
    case kSetReset:
        setReset_ = spreadPlanes(value);
        deriveData();
        break;
    case kEnableSetReset:
        enableSetReset_ = spreadPlanes(value);
        markPlain(kEnableSetReset, (value & 0x0F) == 0);
        markPaint(kEnableSetReset, (value & 0x0F) == 0x0F);
        deriveData();
        break;
    case kColourCompare:
        compareColour_ = spreadPlanes(value);
        break;
    case kDataRotate:
        rotated_ = kRotatedToAllPlanes[value & 7u].data();
        function_ = (value >> 3) & 3u;
        markPlain(kDataRotate, function_ == 0);
        markPaint(kDataRotate, function_ == 0);
        deriveData();
        break;
    case kReadMapSelect:
        readShift_ = 8u * (value & 3u);
        break;
    case kMode:
        writeMode_ = value & 3u;
        markPlain(kMode, writeMode_ == 0);
        markPaint(kMode, writeMode_ == 0);
        compareRead_ = (value & 0x08) != 0;
        deriveData();
        deriveMasks();
        break;
    case kColourDontCare:
        caredPlanes_ = spreadPlanes(value);
        break;
    case kBitMask:
        setBitMask(value);
        break;
    default:
        break;
    }
}

void VgaDataPath::deriveData() {
    rotatedPlanes_ = writeMode_ == 0 ? ~enableSetReset_ : 0u;
    spreadMask_ = writeMode_ == 2 ? ~0u : 0u;
    fixedData_ = writeMode_ == 0 ? setReset_ & enableSetReset_ : writeMode_ == 3 ? setReset_ : 0u;
    // Write mode 1 has no data of its own: OR onto nothing gives the latches unchanged.
    const unsigned function = writeMode_ == 1 ? 2u : function_;
    keptByAnd_ = function == 1 ? 0u : ~0u;
    orLatches_ = function == 2 ? ~0u : 0u;
    xorLatches_ = function == 3 ? ~0u : 0u;
}

void VgaDataPath::deriveMasks() {
    fromData_ = fromDataOf(writeMode_, bitMask_, mapMask_);
    unnarrowed_ = writeMode_ == 3 ? 0u : ~0u;
    keptPlanes_ = ~mapMask_;
}

}  // namespace machine
