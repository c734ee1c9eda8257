#include <gtest/gtest.h>

#include <filesystem>

#include "app/LineEditor.h"
#include "machine/KeyCodes.h"
#include "views/OscFile.h"
#include "views/OscillogramView.h"
#include "views/ViewRig.h"

namespace {

using views::OscillogramView;

class OscillogramViewTest : public views_test::ViewRig {
protected:
    std::unique_ptr<OscillogramView> open() { return views::makeWindow<OscillogramView>(kit, mainRect, context); }
};

TEST_F(OscillogramViewTest, MillisecondTicks) {
    struct Case {
        double rate;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {10240.0, {0,   10,  20,  31,  41,  51,  61,  72,  82,  92,  102, 113, 123, 133, 143, 154,
                   164, 174, 184, 195, 205, 215, 225, 236, 246, 256, 266, 276, 287, 297, 307}},
        {44100.0, {0, 44, 88, 132, 176, 220, 265, 309}},
        // 15 ms lie 253.5 columns in: the half goes to the even column.
        {16900.0, {0, 17, 34, 51, 68, 84, 101, 118, 135, 152, 169, 186, 203, 220, 237, 254, 270, 287, 304}},
    };
    for (const Case& c : cases) {
        effectiveRate = c.rate;
        const auto view = open();
        EXPECT_EQ(tickColumns(), c.ticks) << c.rate;
    }
}

TEST_F(OscillogramViewTest, DrawShowsTheZeroLineAndZerosDrawNothing) {
    const auto view = open();
    const shell_test::Picture p = picture();
    for (int x = kL + 1; x <= kL + 361; ++x) {
        ASSERT_EQ(p.at(x, kT + 50), 10) << x;
    }
    EXPECT_EQ(p.at(kL + 100, kT + 49), 15);
    EXPECT_EQ(view->bufferSize, 1280);
    EXPECT_EQ(videoAccessesOf([&] { view->Update(); }), 0u);
    EXPECT_EQ(view->traceAt(1), 50);
}

TEST_F(OscillogramViewTest, TheExtremesReachTheFirstAndLastInteriorRows) {
    const auto view = open();
    scopeSamples.values[0] = 127;
    scopeSamples.values[1] = -128;
    scopeSamples.values[2] = 1;
    scopeSamples.values[3] = -3;
    scopeSamples.values[639] = 127;
    view->Update();
    EXPECT_EQ(view->traceAt(1), 1);
    EXPECT_EQ(view->traceAt(2), 100);
    EXPECT_EQ(view->traceAt(3), 50);  // 0.39 rounds to 0
    EXPECT_EQ(view->traceAt(4), 51);
    EXPECT_EQ(view->traceAt(640), 1);  // computed, never drawn
    const shell_test::Picture p = picture();
    EXPECT_EQ(p.at(kL + 1, kT + 1), 10);
    EXPECT_EQ(p.at(kL + 2, kT + 100), 10);
    EXPECT_EQ(p.at(kL + 1, kT), 8);
    EXPECT_EQ(p.at(kL + 2, kT + 101), 15);
}

TEST_F(OscillogramViewTest, TheEraseLeavesGapsInTheZeroLineUntilTheNextDraw) {
    const auto view = open();
    scopeSamples.values[99] = 127;
    view->Update();
    scopeSamples.values[99] = 0;
    view->Update();
    const shell_test::Picture gapped = picture();
    EXPECT_EQ(gapped.at(kL + 100, kT + 50), 10);  // the new line runs along the zero line again
    EXPECT_EQ(gapped.at(kL + 100, kT + 30), 15);  // the spike is gone
    view->Draw();
    EXPECT_EQ(picture().at(kL + 100, kT + 50), 10);
}

TEST_F(OscillogramViewTest, SaveWritesAllSamplesAndLoadReadsThemBack) {
    const auto view = open();
    for (std::size_t i = 0; i < 1024; ++i) {
        scopeSamples.values[i] = static_cast<std::int16_t>(static_cast<int>(i % 256) - 128);
    }
    // "wave" typed over "noname": w a v e, then the two characters left deleted.
    for (const std::uint16_t key : std::initializer_list<std::uint16_t>{
             0x1177, 0x1E61, 0x2F76, 0x1265, machine::keys::kDel, machine::keys::kDel, machine::keys::kEnter}) {
        machine.bios().pushKey(key);
    }
    view->Save();
    const std::string path = scratch.file("wave.osc");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(views_test::readWhole(path), views::oscText(scopeSamples, effectiveRate));

    const views::ScopeSamples saved = scopeSamples;
    scopeSamples.values.fill(7);
    view->Load(path);
    EXPECT_EQ(scopeSamples.values, saved.values);
}

TEST_F(OscillogramViewTest, AFailedSaveShowsWriteErrorAndSaysWhereAndWhy) {
    const auto view = open();
    std::filesystem::remove_all(scratch.folder());
    machine.bios().pushKey(machine::keys::kEnter);
    std::optional<shell_test::Picture> shown;
    later(3 * machine::kSecond / 2, [this, &shown] { shown = picture(); });
    const std::uint32_t start = machine.bios().ticks();
    view->Save();
    EXPECT_GE(machine.bios().ticks() - start, 36u);
    EXPECT_EQ(errors.str(), "koravel: cannot write " + scratch.file("noname.osc") + ": No such file or directory\n");
    ASSERT_TRUE(shown.has_value());
    int red = 0;
    for (int x = 328; x <= 435; ++x) {
        for (int y = 330; y <= 346; ++y) {
            red += shown->at(x, y) == 4 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 60);
    EXPECT_EQ(picture().at(340, 338), 6);
}

}  // namespace
