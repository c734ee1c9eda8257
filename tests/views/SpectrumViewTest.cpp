#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <span>

#include "app/LineEditor.h"
#include "machine/KeyCodes.h"
#include "views/SpcFile.h"
#include "views/SpectrumView.h"
#include "views/ViewRig.h"

namespace {

using views::SpectrumView;

class SpectrumViewTest : public views_test::ViewRig {
protected:
    std::unique_ptr<SpectrumView> open() { return views::makeWindow<SpectrumView>(kit, mainRect, context); }

    // The power a full-scale tone gives at the frame's gain.
    [[nodiscard]] double fullScale() const {
        const double amplitude = frame.gain * frame.fullScaleMax / 8192.0;
        return amplitude * amplitude * frame.referencePower;
    }
};

TEST_F(SpectrumViewTest, KilohertzTicks) {
    struct Case {
        double rate;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {10240.0, {0, 100, 200, 300}},
        {44100.0, {0, 23, 46, 70, 93, 116, 139, 163, 186, 209, 232, 255, 279, 302}},
        {5512.0, {0, 186}},
    };
    for (const Case& c : cases) {
        effectiveRate = c.rate;
        const auto view = open();
        EXPECT_EQ(tickColumns(), c.ticks) << c.rate;
        const shell_test::Picture p = picture();
        EXPECT_EQ(p.at(kL + 1 + c.ticks.back() + 1, kT + 103), 15);
        EXPECT_EQ(p.at(kL + 1 + c.ticks.back() + 1, kT + 108), 15);
        EXPECT_EQ(p.at(kL + 1 + c.ticks.back(), kT + 108), 5);
    }
}

TEST_F(SpectrumViewTest, PanelAndLabel) {
    const auto view = open();
    const shell_test::Picture p = picture();
    EXPECT_EQ(p.at(kL + 100, kT), 8);  // sunken: shadow above and left
    EXPECT_EQ(p.at(kL, kT + 50), 8);
    EXPECT_EQ(p.at(kL + 100, kT + 101), 15);
    EXPECT_EQ(p.at(kL + 362, kT + 50), 15);
    EXPECT_EQ(p.at(kL + 100, kT + 50), 15);  // the fill
    EXPECT_EQ(p.at(kL + 361, kT + 113), 5);  // the strip
    int label = 0;
    for (int y = kT + 105; y <= kT + 113; ++y) {
        for (int x = kL + 322; x <= kL + 362; ++x) {
            label += p.at(x, y) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(label, 30);
    EXPECT_EQ(view->bufferSize, 1280);
}

TEST_F(SpectrumViewTest, LinearScaleClampsAtTheTopAndBottom) {
    const auto view = open();
    const double s = fullScale();
    setPower(1, 0);
    setPower(2, static_cast<std::int32_t>(std::ceil(s / 2.0)));  // half the full-scale peak: the top
    setPower(3, static_cast<std::int32_t>(s * 10.0));            // beyond the top
    setPower(4, static_cast<std::int32_t>(s / 4.0 + 1.0));       // a quarter: the middle, 49 up
    setPower(5, -1000);                                          // no power at all
    view->Update();
    EXPECT_EQ(view->traceAt(1), 99);
    EXPECT_EQ(view->traceAt(2), 0);
    EXPECT_EQ(view->traceAt(3), 0);
    EXPECT_EQ(view->traceAt(4), 50);
    EXPECT_EQ(view->traceAt(5), 99);
    const shell_test::Picture p = picture();
    EXPECT_EQ(p.at(kL + 1, kT + 100), 10);  // bin i at x = L + i, y = T + 1 + offset
    EXPECT_EQ(p.at(kL + 2, kT + 1), 10);
    EXPECT_EQ(p.at(kL + 3, kT + 1), 10);
    EXPECT_EQ(p.at(kL + 4, kT + 51), 10);
    EXPECT_EQ(p.at(kL + 200, kT + 100), 10);
    EXPECT_EQ(p.at(kL + 200, kT + 99), 15);
}

TEST_F(SpectrumViewTest, LinearScaleFollowsTheSpectrumGainAndTheBlockGain) {
    const auto view = open();
    settings.SpectrumGain = 1.0;
    setPower(2, static_cast<std::int32_t>(fullScale() / 2.0));
    view->Update();
    EXPECT_EQ(view->traceAt(2), 50);  // 49.5 up, truncated to 49
    frame.gain = 2.0;                 // a louder block: the same power stands lower
    view->Update();
    EXPECT_EQ(view->traceAt(2), 87);
}

TEST_F(SpectrumViewTest, LogarithmicScaleFromPowerOneToTheFullScalePeak) {
    settings.SpectrumLogScale = true;
    const auto view = open();
    frame.gain = 64.0;  // the peak's logarithm is then that of the reference power
    setPower(1, 1);
    setPower(2, 0x7FFFFFFF);
    setPower(3, static_cast<std::int32_t>(frame.referencePower));
    setPower(4, static_cast<std::int32_t>(std::sqrt(frame.referencePower)));
    view->Update();
    EXPECT_EQ(view->traceAt(1), 99);
    EXPECT_EQ(view->traceAt(2), 0);
    EXPECT_LE(view->traceAt(3), 1);
    EXPECT_NEAR(view->traceAt(4), 50, 2);
    EXPECT_EQ(view->traceAt(5), 99);
}

TEST_F(SpectrumViewTest, ASpectrumOfZerosKeepsTheTraceAndTheScreen) {
    const auto view = open();
    setPower(10, static_cast<std::int32_t>(fullScale() / 4.0));
    view->Update();
    const shell_test::Picture before = picture();
    clearPower();
    EXPECT_EQ(videoAccessesOf([&] { view->Update(); }), 0u);
    EXPECT_EQ(view->traceAt(10), 50);
    EXPECT_EQ(picture(), before);
}

TEST_F(SpectrumViewTest, AnUnchangedSpectrumDrawsNothingAndAChangedOneOnlyItsSegments) {
    const auto view = open();
    setPower(100, static_cast<std::int32_t>(fullScale()));
    view->Update();
    EXPECT_EQ(videoAccessesOf([&] { view->Update(); }), 0u);
    const std::size_t oneBin = videoAccessesOf([&] {
        setPower(200, static_cast<std::int32_t>(fullScale()));
        view->Update();
    });
    EXPECT_GT(oneBin, 0u);
    EXPECT_LT(oneBin, 2000u);
}

TEST_F(SpectrumViewTest, DrawThenUpdateRedrawsTheLineFromAnEmptyPanel) {
    const auto view = open();
    for (std::size_t bin = 1; bin <= 512; ++bin) {
        setPower(bin, static_cast<std::int32_t>(fullScale() * static_cast<double>(bin % 37) / 80.0));
    }
    view->Update();
    const shell_test::Picture drawn = picture();
    view->Draw();
    EXPECT_NE(picture(), drawn);
    for (std::size_t i = 0; i < 640; ++i) {
        EXPECT_EQ(prevTrace.offsets[i], 0);
    }
    view->Update();  // the trace buffer is unchanged; every segment is drawn again
    EXPECT_EQ(picture(), drawn);
}

TEST_F(SpectrumViewTest, FollowsTheMainWindow) {
    const auto view = open();
    mainRect.move(-50, 30);
    setPower(1, static_cast<std::int32_t>(fullScale()));
    view->Draw();
    view->Update();
    EXPECT_EQ(picture().at(kL - 50 + 1, kT + 30 + 1), 10);
}

TEST_F(SpectrumViewTest, SaveWritesTheSpectrumAsTheWriterMakesIt) {
    const auto view = open();
    setPower(3, 10000);
    setPower(7, 123);
    machine.bios().pushKey(machine::keys::kEnter);
    view->Save();
    const std::string path = scratch.file("noname.spc");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(views_test::readWhole(path),
              views::spcText(std::span<const std::int32_t>(frame.power.get(), 512), effectiveRate));
    EXPECT_EQ(errors.str(), "");
}

TEST_F(SpectrumViewTest, EscWritesNothing) {
    const auto view = open();
    machine.bios().pushKey(machine::keys::kEsc);
    view->Save();
    EXPECT_TRUE(std::filesystem::is_empty(scratch.folder()));
}

TEST_F(SpectrumViewTest, LoadFillsTheSpectrumFromTheAmplitudes) {
    scratch.write("take1.spc", "0.00\t\t  2.000\t\t0\r\n10.00\t\t 10.000\t\t0\r\n");
    const auto view = open();
    view->Load(scratch.file("take1.spc"));
    EXPECT_EQ(frame.power[0], 4);
    EXPECT_EQ(frame.power[1], 100);
    view->Load(scratch.file("absent.spc"));
    EXPECT_EQ(frame.power[1], 100);
}

}  // namespace
