// A host-paced input that goes away in the middle of a run (a capture device whose sound server
// stopped) and comes back: meanwhile the card samples on its own crystal and hears silence, so
// the program's blocks end on time; afterwards it hears the new sound from its first sample.
#include <gtest/gtest.h>

#include <vector>

#include "machine/AdcFeed.h"
#include "machine/SoundCardTestRig.h"

namespace machine {
namespace {

using soundcard_test::CardRig;
using soundcard_test::rampBytes;

constexpr std::uint8_t kTenKilohertz = 156;  // a sample every 100 us
constexpr Nanos kPeriod = 100 * kMicrosecond;
// The lead at 10 kHz.
constexpr std::size_t kLead = AdcFeed::kStreamLead / kPeriod;

// A live capture as the card sees it: the first `arrived` samples of a ramp (sample i converts
// to the byte (i mod 250) + 3) have been delivered. While away it delivers nothing and paces
// nothing.
class CaptureStandIn : public AudioSource {
public:
    std::size_t read(float* out, std::size_t n, unsigned) override {
        if (away) return 0;
        std::size_t given = 0;
        while (given < n && next < arrived) {
            out[given++] = (static_cast<float>(next % 250 + 3) - 128.0f) / 128.0f;
            ++next;
        }
        return given;
    }
    bool ended() const override { return false; }
    bool hostPaced() const override { return !away; }

    bool away = false;
    std::size_t next = 0;
    std::size_t arrived = 0;
};

std::vector<std::uint8_t> silence(std::size_t n) { return std::vector<std::uint8_t>(n, 128); }

TEST(SoundCardLostSource, ABlockWaitingForTheHostEndsOnTheCrystalOnceTheSourceIsAway) {
    CardRig rig;
    CaptureStandIn source;
    source.arrived = 1000;
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    rig.startInput(1024);
    source.arrived = 1000 - kLead + 1024;
    rig.runToEnd();
    ASSERT_EQ(rig.irq.raised, 1);
    rig.in(0x0E);
    rig.dma.bytes.clear();

    // Right after it the next block goes on with the stream as it arrives: 300 samples come,
    // then nothing, and the card waits for the host.
    rig.startInput(1024);
    source.arrived += 300;
    rig.runUntil(rig.clock.now() + 10 * kMicrosecond);
    ASSERT_EQ(rig.dma.bytes.size(), 300u);
    ASSERT_EQ(rig.card.nextEventAt(), kNever) << "the host would wake the machine";

    source.away = true;
    const Nanos gone = rig.clock.now();
    rig.runUntil(gone);
    EXPECT_EQ(rig.card.nextEventAt(), gone + 724 * kPeriod) << "the rest follows the crystal";
    rig.runToEnd();
    EXPECT_EQ(rig.irq.raised, 2);
    auto expected = rampBytes(1000 - kLead + 1024, 300);
    const auto rest = silence(724);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(rig.dma.bytes, expected);
}

TEST(SoundCardLostSource, WhileAwayEveryBlockTakesItsTimeOnTheCrystal) {
    CardRig rig;
    CaptureStandIn source;
    source.away = true;
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    for (int block = 0; block < 3; ++block) {
        rig.dma.bytes.clear();
        const Nanos start = rig.startInput(1024);
        rig.runToEnd();
        ASSERT_EQ(rig.irq.raised, block + 1);
        EXPECT_EQ(rig.clock.now() - start, 1024 * kPeriod);
        EXPECT_EQ(rig.dma.bytes, silence(1024));
        rig.in(0x0E);
    }
}

TEST(SoundCardLostSource, BackAgainTheCardHearsTheNewSoundFromItsFirstSample) {
    CardRig rig;
    CaptureStandIn source;
    source.arrived = 1000;
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    const Nanos t0 = rig.startInput(1024);
    // The host falls behind the card's clock: moments it owes are heard as silence, and their
    // samples would be dropped when they came. Then it goes away and owes nothing any more.
    rig.runUntil(t0 + 600 * kPeriod);
    source.away = true;
    rig.runToEnd();
    ASSERT_EQ(rig.irq.raised, 1);
    rig.in(0x0E);

    rig.dma.bytes.clear();
    rig.startInput(1024);
    rig.runUntil(rig.clock.now() + 100 * kPeriod);
    ASSERT_EQ(rig.dma.bytes, silence(101));

    // A device opened again: a new stream, of which nothing has been heard yet.
    source.away = false;
    source.next = 5000;
    source.arrived = 5000;
    rig.runUntil(rig.clock.now() + kMicrosecond);
    source.arrived = 5000 + 2000;
    rig.runUntil(rig.clock.now() + kMicrosecond);
    EXPECT_EQ(rig.irq.raised, 2);
    auto expected = silence(101);
    const auto heard = rampBytes(5000, 1024 - 101);
    expected.insert(expected.end(), heard.begin(), heard.end());
    EXPECT_EQ(rig.dma.bytes, expected);
}

}  // namespace
}  // namespace machine
