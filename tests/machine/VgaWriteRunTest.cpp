// A run of one value written at once ends exactly as the same writes made one by one do, in
// every write mode and function: the same planes, latches, changed rows and machine time, and a
// tap sees the single writes either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MachineTestSupport.h"
#include "PairedVga.h"

namespace machine {
namespace {

using test::quietConfig;

struct WriteSetup {
    const char* name;
    std::uint8_t enableSetReset;
    std::uint8_t dataRotate;
    std::uint8_t mode;
    bool tapped;
};

// Keeps the writes in the order they are reported, so comparing two logs checks order and number
// as well as content.
class WriteLog : public Tap {
public:
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    void videoWritten(std::uint16_t offset, std::uint8_t value) override { writes.emplace_back(offset, value); }
};

class VgaWriteRun : public ::testing::TestWithParam<WriteSetup> {};

// Two machines start alike; one gets each run in a single call, the other gets it byte by byte,
// and they are compared after each trial.
TEST_P(VgaWriteRun, EndsAsTheSameWritesOneByOne) {
    const WriteSetup setup = GetParam();
    std::ostringstream consoleA, consoleB;
    Machine run(quietConfig(consoleA));
    Machine bytes(quietConfig(consoleB));
    WriteLog runLog, bytesLog;
    // The fixed seed repeats the same sequence, so a trial number in a failure message leads back
    // to the same offset, count and value.
    std::mt19937 random(0xB0A7);
    const auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
    test::fillPlanesAlike(run, bytes, random);
    if (setup.tapped) {
        run.setTap(&runLog);
        bytes.setTap(&bytesLog);
    }
    // Taking the changed rows here discards what the preparation marked, so the first trial
    // compares the rows of its own write.
    for (Machine* m : {&run, &bytes}) {
        test::setWriteRegisters(*m, setup.enableSetReset, setup.dataRotate, setup.mode);
        (void)m->vga().takeChangedRows();
    }
    for (int trial = 0; trial < 300; ++trial) {
        // New registers and latches now and then, as between the program's bars.
        if (trial % 15 == 0) {
            // Drawn once, outside the loop over the machines; drawing inside it would give each
            // machine different registers.
            const std::uint8_t colour = byte(), planes = byte(), bitMask = byte();
            const auto from = static_cast<std::uint16_t>(random());
            for (Machine* m : {&run, &bytes}) {
                m->outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcSetReset | colour << 8));
                m->outw(Vga::kSequencerIndex, static_cast<std::uint16_t>(Vga::kSeqMapMask | planes << 8));
                m->outw(Vga::kGraphicsIndex, static_cast<std::uint16_t>(Vga::kGcBitMask | bitMask << 8));
                (void)m->readVideo(from);
            }
        }
        // Anywhere in the window, a few wrapping past its end, some of nothing at all.
        const auto offset = static_cast<std::uint16_t>(trial % 40 == 3 ? 0xFFF0 + random() % 16 : random());
        // Trials 0, 25, 50 and so on write nothing, which must cost no time and mark no row; the
        // others write 1 to 100 bytes.
        const std::size_t count = trial % 25 == 0 ? 0 : 1 + random() % 100;
        const std::uint8_t value = trial % 2 == 0 ? 0xFF : byte();
        run.writeVideoRun(offset, count, value);
        // The cast wraps the address at 64K: four bytes from FFFE go to FFFE, FFFF, 0000 and 0001.
        for (std::size_t i = 0; i < count; ++i) bytes.writeVideo(static_cast<std::uint16_t>(offset + i), value);
        ASSERT_EQ(run.clock().now(), bytes.clock().now()) << "trial " << trial;
        // Taking the rows also clears them, so each trial starts with none pending on either
        // machine.
        ASSERT_EQ(run.vga().takeChangedRows(), bytes.vga().takeChangedRows()) << "trial " << trial;
        for (int plane = 0; plane < Vga::kPlanes; ++plane)
            ASSERT_EQ(run.vga().latch(plane), bytes.vga().latch(plane)) << "trial " << trial;
    }
    test::expectSamePlanes(run, bytes);
    // A fatal assertion in a helper returns from the helper alone, so the test has to stop itself
    // here.
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(runLog.writes, bytesLog.writes);
    // Two empty logs would compare equal, so this makes sure that the tapped setup recorded
    // something and the untapped ones did not.
    EXPECT_EQ(setup.tapped, !runLog.writes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Setups, VgaWriteRun,
    ::testing::Values(WriteSetup{"Plain", 0x00, 0x00, 0x00, false}, WriteSetup{"PlainRotated", 0x00, 0x03, 0x00, false},
                      WriteSetup{"SetReset", 0x0F, 0x00, 0x00, false},
                      WriteSetup{"SomePlanesSetReset", 0x05, 0x00, 0x00, false},
                      WriteSetup{"And", 0x00, 0x08, 0x00, false}, WriteSetup{"Or", 0x0F, 0x10, 0x00, false},
                      WriteSetup{"Xor", 0x00, 0x18, 0x00, false}, WriteSetup{"WriteMode1", 0x00, 0x00, 0x01, false},
                      WriteSetup{"WriteMode2", 0x00, 0x00, 0x02, false},
                      WriteSetup{"WriteMode3", 0x0F, 0x02, 0x03, false},
                      WriteSetup{"WriteMode3Tapped", 0x0F, 0x00, 0x03, true}),
    [](const ::testing::TestParamInfo<WriteSetup>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace machine
