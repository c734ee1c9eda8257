// The DSP as a program probing for the card sees it: reset, identify, version, status bits,
// commands and their arguments, the forced interrupt.
#include <gtest/gtest.h>

#include "machine/SoundCardTestRig.h"

namespace machine::soundcard_test {
namespace {

SoundCardConfig cardWithVersion(std::uint16_t version) {
    SoundCardConfig config;
    config.dspVersion = version;
    return config;
}

class SoundCardVersions : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(SoundCardVersions, ResetsIdentifiesAndReportsItsVersion) {
    CardRig rig(cardWithVersion(GetParam()));
    ASSERT_TRUE(rig.resetDsp());

    rig.dspWrite(0xE0);
    rig.dspWrite(0xAA);
    std::uint8_t answer = 0;
    ASSERT_TRUE(rig.dspRead(answer));
    EXPECT_EQ(answer, 0x55);

    rig.dspWrite(0xE1);
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    ASSERT_TRUE(rig.dspRead(major));
    ASSERT_TRUE(rig.dspRead(minor));
    EXPECT_EQ(major << 8 | minor, GetParam());
    EXPECT_EQ(rig.in(0x0E) & 0x80, 0) << "nothing more waiting";
}

// 1.01, 2.01, 3.02, 4.13
INSTANTIATE_TEST_SUITE_P(Dsp, SoundCardVersions,
                         ::testing::Values(std::uint16_t{0x0101}, std::uint16_t{0x0201}, std::uint16_t{0x0302},
                                           std::uint16_t{0x040D}));

TEST(SoundCardDsp, IdentifyAnswersTheComplementOfItsArgument) {
    CardRig rig;
    for (const int argument : {0x00, 0xFF, 0x5A, 0x01, 0x80}) {
        rig.dspWrite(0xE0);
        rig.dspWrite(static_cast<std::uint8_t>(argument));
        std::uint8_t answer = 0;
        ASSERT_TRUE(rig.dspRead(answer));
        EXPECT_EQ(answer, static_cast<std::uint8_t>(~argument)) << argument;
    }
}

TEST(SoundCardDsp, AnswersAtItsConfiguredBasePortOnly) {
    SoundCardConfig config;
    config.basePort = 0x240;
    CardRig rig(config);
    EXPECT_TRUE(rig.resetDsp());
    for (std::uint16_t port = 0x220; port <= 0x22F; ++port) EXPECT_EQ(rig.bus.inb(port), 0xFF);
}

TEST(SoundCardDsp, NoCardMeansEveryProbeReadsFFAndResetNeverAnswers) {
    SoundCardConfig config;
    config.present = false;
    CardRig rig(config);
    EXPECT_FALSE(rig.resetDsp());
    rig.dspWrite(0xE1);
    rig.dspWrite(0xF2);
    for (std::uint16_t offset = 0; offset <= 0x0F; ++offset) EXPECT_EQ(rig.in(offset), 0xFF);
    EXPECT_EQ(rig.irq.raised, 0);
}

TEST(SoundCardDsp, AResetAnswersOnlyOnceTheLineGoesBackDown) {
    CardRig rig;
    rig.out(0x06, 1);
    EXPECT_EQ(rig.in(0x0E) & 0x80, 0);
    rig.out(0x06, 0);
    EXPECT_EQ(rig.in(0x0E) & 0x80, 0x80);
    EXPECT_EQ(rig.in(0x0A), 0xAA);
    EXPECT_EQ(rig.in(0x0E) & 0x80, 0);
}

TEST(SoundCardDsp, WritePortIsBrieflyBusyAfterAWriteButNeverStuck) {
    CardRig rig;
    rig.out(0x0C, 0xD0);
    int busyReads = 0;
    while ((rig.in(0x0C) & 0x80) != 0 && busyReads < 100) ++busyReads;
    EXPECT_GE(busyReads, 1) << "a polling loop sees the busy bit";
    EXPECT_LT(busyReads, 10) << "a few microseconds at most";
}

TEST(SoundCardDsp, APollPointWhileBusyWakesWhenTheWritePortIsReady) {
    CardRig rig;
    rig.out(0x0C, 0xD0);
    const Nanos written = rig.clock.now();
    ASSERT_NE(rig.in(0x0C) & 0x80, 0);
    EXPECT_EQ(rig.card.nextEventAt(), written + SoundCard::kBusyAfterWrite);
    rig.runUntil(rig.card.nextEventAt());
    EXPECT_EQ(rig.in(0x0C) & 0x80, 0);
    EXPECT_EQ(rig.card.nextEventAt(), kNever);
}

TEST(SoundCardDsp, ABusyTimeNobodyLooksAtAgainIsNoEventOnceAPollPointHasPassedIt) {
    // A program that saw the port busy and then went elsewhere (its run was ended in the middle of
    // a command) must not leave an end long past as the card's next event.
    CardRig rig;
    rig.out(0x0C, 0xD0);
    ASSERT_NE(rig.in(0x0C) & 0x80, 0);
    rig.runUntil(rig.card.nextEventAt());
    rig.runUntil(rig.clock.now() + kMillisecond);
    EXPECT_EQ(rig.card.nextEventAt(), kNever);
}

TEST(SoundCardDsp, ResetAbandonsACommandWaitingForItsArgument) {
    CardRig rig;
    rig.setTimeConstant(0x9C);
    rig.dspWrite(0x40);  // no argument follows
    ASSERT_TRUE(rig.resetDsp());
    rig.dspWrite(0xE1);  // a command again, not the time constant
    std::uint8_t major = 0;
    ASSERT_TRUE(rig.dspRead(major));
    EXPECT_EQ(major, 4);
    EXPECT_EQ(rig.card.sampleRate(), 10000u);
}

TEST(SoundCardDsp, UnknownCommandsAreIgnoredAndTakeNoArguments) {
    CardRig rig;
    for (const int command : {0x10, 0x99, 0xD1, 0x14}) {
        rig.dspWrite(static_cast<std::uint8_t>(command));
        rig.dspWrite(0xE0);
        rig.dspWrite(0x12);
        std::uint8_t answer = 0;
        ASSERT_TRUE(rig.dspRead(answer)) << command;
        EXPECT_EQ(answer, 0xED) << command;
    }
    EXPECT_EQ(rig.irq.raised, 0);
    EXPECT_FALSE(rig.card.transferring());
}

TEST(SoundCardDsp, ForcedInterruptIsRaisedAtOnceAndAcknowledgedByReadStatus) {
    CardRig rig;
    rig.dspWrite(0xF2);
    EXPECT_EQ(rig.irq.raised, 1);
    EXPECT_TRUE(rig.card.interruptPending());

    // Until the program acknowledges, the request line stays up: no second edge.
    rig.dspWrite(0xF2);
    EXPECT_EQ(rig.irq.raised, 1);

    rig.in(0x0E);
    EXPECT_FALSE(rig.card.interruptPending());
    rig.dspWrite(0xF2);
    EXPECT_EQ(rig.irq.raised, 2);
}

struct TimeConstantCase {
    std::uint8_t timeConstant;
    unsigned rate;
};

class SoundCardTimeConstants : public ::testing::TestWithParam<TimeConstantCase> {};

TEST_P(SoundCardTimeConstants, GiveTheRateAndTheSampleSpacing) {
    const auto [timeConstant, rate] = GetParam();
    CardRig rig;
    rig.setTimeConstant(timeConstant);
    EXPECT_EQ(rig.card.sampleRate(), rate);

    // One sample every (256 - tc) microseconds: a 100-byte block lasts 100 of them.
    const Nanos start = rig.startInput(100);
    rig.runUntil(start + SoundCard::kBusyAfterWrite);  // past the write port's busy time
    EXPECT_EQ(rig.card.nextEventAt() - start, 100 * (256 - timeConstant) * kMicrosecond);
}

INSTANTIATE_TEST_SUITE_P(Dsp, SoundCardTimeConstants,
                         ::testing::Values(TimeConstantCase{75, 5524}, TimeConstantCase{131, 8000},
                                           TimeConstantCase{156, 10000}, TimeConstantCase{159, 10309},
                                           TimeConstantCase{166, 11111}, TimeConstantCase{211, 22222},
                                           TimeConstantCase{234, 45454}, TimeConstantCase{236, 50000},
                                           TimeConstantCase{0, 3906}, TimeConstantCase{255, 1000000}));

}  // namespace
}  // namespace machine::soundcard_test
