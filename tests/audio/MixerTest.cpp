#include <gtest/gtest.h>

#include "AudioTestRig.h"

namespace audio {
namespace {

using test::out;
using test::SpiedRig;

class MixerSetUp : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(MixerSetUp, SelectsTheMicrophoneAtFullLineLevel) {
    test::CardKind kind;
    kind.version = GetParam();
    SpiedRig rig(kind);
    rig.sb.SbSetupMixer();
    EXPECT_EQ(rig.writesTo({0x224, 0x225}),
              (std::vector<test::PortAccess>{out(0x224, 0x00), out(0x225, 0x00), out(0x224, 0x0E), out(0x225, 0x00),
                                             out(0x224, 0x0A), out(0x225, 0x07), out(0x224, 0x2E), out(0x225, 0xFF),
                                             out(0x224, 0x0C), out(0x225, 0x14)}));
    EXPECT_EQ(rig.card().mixerRegister(0x0E), 0x00);
    EXPECT_EQ(rig.card().mixerRegister(0x0A), 0x07);
    EXPECT_EQ(rig.card().mixerRegister(0x2E), 0xFF);
    EXPECT_EQ(rig.card().mixerRegister(0x0C), 0x14);
}

INSTANTIATE_TEST_SUITE_P(CardsWithAMixer, MixerSetUp, ::testing::Values(0x0302, 0x040D));

class NoMixerAtOpen : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(NoMixerAtOpen, OpeningTheCardLeavesTheMixerAlone) {
    // Start-up sets the mixer up later, and only for 3.00 and up; a 2.01 card never sees it.
    test::CardKind kind;
    kind.version = GetParam();
    SpiedRig rig(kind);
    ASSERT_EQ(rig.run([&] { rig.sb.SbOpen(); }), 0);
    EXPECT_TRUE(rig.writesTo({0x224, 0x225}).empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, NoMixerAtOpen, ::testing::Values(0x0201, 0x0302, 0x040D));

}  // namespace
}  // namespace audio
