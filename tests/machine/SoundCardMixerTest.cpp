// The mixer's register file as the program's mixer set-up uses it.
#include <gtest/gtest.h>

#include "machine/SoundCardTestRig.h"

namespace machine::soundcard_test {
namespace {

void mixerWrite(CardRig& rig, std::uint8_t index, std::uint8_t value) {
    rig.out(0x04, index);
    rig.out(0x05, value);
}

std::uint8_t mixerRead(CardRig& rig, std::uint8_t index) {
    rig.out(0x04, index);
    return rig.in(0x05);
}

TEST(SoundCardMixer, KeepsWhatIsWrittenAndResetsOnRegisterZero) {
    CardRig rig;
    std::array<std::uint8_t, 256> defaults{};
    for (int index = 0; index < 256; ++index)
        defaults[static_cast<std::size_t>(index)] = mixerRead(rig, static_cast<std::uint8_t>(index));

    for (int index = 1; index < 256; ++index)
        mixerWrite(rig, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index ^ 0x5A));
    for (int index = 1; index < 256; ++index)
        EXPECT_EQ(mixerRead(rig, static_cast<std::uint8_t>(index)), index ^ 0x5A) << index;

    mixerWrite(rig, 0x00, 0x00);
    for (int index = 1; index < 256; ++index)
        EXPECT_EQ(mixerRead(rig, static_cast<std::uint8_t>(index)), defaults[static_cast<std::size_t>(index)]) << index;
}

TEST(SoundCardMixer, ProgramSetUpLeavesMicrophoneInputSelected) {
    CardRig rig;
    mixerWrite(rig, 0x0C, 0x99);  // something left behind by an earlier program
    const std::pair<std::uint8_t, std::uint8_t> setUp[] = {
        {0x00, 0x00}, {0x0E, 0x00}, {0x0A, 0x07}, {0x2E, 0xFF}, {0x0C, 0x14}};
    for (const auto& [index, value] : setUp) mixerWrite(rig, index, value);
    for (const auto& [index, value] : setUp) {
        if (index != 0x00) {
            EXPECT_EQ(mixerRead(rig, index), value) << int{index};
        }
    }
    EXPECT_EQ(rig.card.mixerRegister(0x0C) & 0x06, 0x04) << "source field: microphone";
}

TEST(SoundCardMixer, AbsentCardHasNoMixer) {
    SoundCardConfig config;
    config.present = false;
    CardRig rig(config);
    mixerWrite(rig, 0x0A, 0x07);
    EXPECT_EQ(mixerRead(rig, 0x0A), 0xFF);
}

}  // namespace
}  // namespace machine::soundcard_test
