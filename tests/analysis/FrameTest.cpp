#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/AnalysisFrame.h"
#include "analysis/CosineTable.h"
#include "analysis/Windows.h"

namespace analysis {
namespace {

struct WindowCase {
    std::uint8_t kind;
    std::array<std::int16_t, 4> entries;  // 0-based entries 0, 1, 255, 511
};

TEST(Window, EntriesOfEveryKindForLength1024) {
    const std::vector<WindowCase> cases = {
        {WindowRectangular, {32767, 32767, 32767, 32767}},
        {WindowTriangular, {64, 128, 16384, 32767}},
        {WindowHann, {0, 1, 16383, 32767}},
        {WindowHamming, {2622, 2622, 17694, 32767}},
        {WindowBlackman, {0, 0, 11141, 32767}},
        {WindowParabolic, {85, 170, 16384, 21845}},
        {WindowGauss, {1433, 1451, 14940, 32767}},
        {WindowGaussZeroEdge, {27, 54, 15844, 32765}},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> window(1024);
        ASSERT_TRUE(buildWindow(window.data(), 1024, c.kind));
        EXPECT_EQ(window[0], c.entries[0]) << int{c.kind};
        EXPECT_EQ(window[1], c.entries[1]) << int{c.kind};
        EXPECT_EQ(window[255], c.entries[2]) << int{c.kind};
        EXPECT_EQ(window[511], c.entries[3]) << int{c.kind};
        EXPECT_EQ(window[512], window[511]) << int{c.kind};
        EXPECT_EQ(window[1023], window[0]) << int{c.kind};
        for (unsigned i = 0; i < 512; ++i) {
            ASSERT_EQ(window[i], window[1023 - i]) << int{c.kind} << " entry " << i;
        }
    }
}

TEST(Window, UnknownKindIsRefused) {
    std::vector<std::int16_t> window(64, 7);
    EXPECT_FALSE(buildWindow(window.data(), 64, 8));
    EXPECT_EQ(window[0], 7);
}

TEST(CosineTable, EntriesForLength1024) {
    std::vector<std::int16_t> table(256);
    buildCosineTable(table.data(), 1024);
    const std::vector<std::pair<unsigned, std::int16_t>> entries = {{1, 32766}, {2, 32765}, {3, 32761}, {128, 23170},
                                                                    {254, 402}, {255, 201}, {256, 0}};
    for (const auto& [i, expected] : entries) {
        EXPECT_EQ(cosineEntry(table.data(), i), expected) << i;
    }
}

TEST(FrameCreate, RoundsTheLengthDownToAPowerOfTwo) {
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> cases = {{1024, 1024}, {1000, 512}, {32, 32}};
    for (const auto& [requested, expected] : cases) {
        AnalysisFrame frame;
        std::int16_t* samples = FrameCreate(frame, requested, WindowHann, 128, -128);
        ASSERT_NE(samples, nullptr) << requested;
        EXPECT_EQ(samples, frame.samples.get());
        EXPECT_EQ(frame.length, expected);
        EXPECT_EQ(frame.gain, 1.0);
        EXPECT_EQ(frame.windowKind, WindowHann);
        EXPECT_EQ(frame.fullScaleMax, 128);
        EXPECT_EQ(frame.fullScaleMin, -128);
        EXPECT_GT(frame.referencePower, 0.0);
    }
}

TEST(FrameCreate, RefusesWithoutAllocating) {
    struct Case {
        std::uint16_t length;
        std::uint8_t kind;
        std::size_t freeBytes;
    };
    const std::vector<Case> cases = {
        {1024, WindowHann, 14335},  // one byte short of 14 per sample
        {1024, 8, kUnlimitedMemory},
        {16, WindowHann, kUnlimitedMemory},
        {0, WindowHann, kUnlimitedMemory},
    };
    for (const auto& c : cases) {
        AnalysisFrame frame;
        EXPECT_EQ(FrameCreate(frame, c.length, c.kind, 128, -128, c.freeBytes), nullptr);
        EXPECT_EQ(frame.samples, nullptr);
        EXPECT_EQ(frame.power, nullptr);
        EXPECT_EQ(frame.window, nullptr);
        EXPECT_EQ(frame.cosTable, nullptr);
    }
    AnalysisFrame frame;
    EXPECT_NE(FrameCreate(frame, 1024, WindowHann, 128, -128, 14336), nullptr);
}

TEST(FrameDestroy, ReleasesTheArrays) {
    AnalysisFrame frame;
    ASSERT_NE(FrameCreate(frame, 1024, WindowHann, 128, -128), nullptr);
    FrameDestroy(frame);
    EXPECT_EQ(frame.samples, nullptr);
    EXPECT_EQ(frame.power, nullptr);
    EXPECT_EQ(frame.window, nullptr);
    EXPECT_EQ(frame.cosTable, nullptr);
    EXPECT_EQ(frame.length, 0);
}

}  // namespace
}  // namespace analysis
