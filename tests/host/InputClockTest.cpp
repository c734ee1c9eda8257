// A file, tone or demo waits behind the gate until the program listens: the card hears silence,
// and the source is only told which rate to expect, once for each rate the card samples at.
#include <gtest/gtest.h>

#include <vector>

#include "host/run/InputClock.h"

namespace host {
namespace {

class RecordingSource : public machine::AudioSource {
public:
    std::size_t read(float* out, std::size_t n, unsigned) override {
        ++reads;
        for (std::size_t i = 0; i < n; ++i) out[i] = 0.5f;
        return n;
    }
    bool ended() const override { return false; }
    void start(unsigned rate) override { expected.push_back(rate); }

    int reads = 0;
    std::vector<unsigned> expected;
};

TEST(InputClock, AClosedGateGivesSilenceAndTellsTheSourceEachRate) {
    InputClock clock;
    auto recording = std::make_unique<RecordingSource>();
    RecordingSource& source = *recording;
    const std::unique_ptr<machine::AudioSource> gate = clock.gate(std::move(recording));
    ASSERT_NE(gate.get(), &source);

    std::vector<float> block(64, 1.0f);
    for (const unsigned rate : {10309u, 10309u, 22050u, 22050u, 10309u}) {
        EXPECT_EQ(gate->read(block.data(), block.size(), rate), block.size());
        EXPECT_EQ(block, std::vector<float>(64, 0.0f));
    }
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(source.expected, (std::vector<unsigned>{10309, 22050, 10309}));
    EXPECT_FALSE(gate->ended());
}

}  // namespace
}  // namespace host
