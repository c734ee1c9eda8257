#pragma once
// The spectrum and oscillogram views on a machine in graphics mode, with the program's parts
// they use: an analysis frame, the settings, the shared traces, the prompt and the saver
// writing into a scratch folder.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/AnalysisFrame.h"
#include "app/FileNamePrompt.h"
#include "app/ShellRig.h"
#include "screen/VideoTrace.h"
#include "views/DataFileSaver.h"
#include "views/DataFileTestSupport.h"
#include "views/Layout.h"
#include "views/ViewContext.h"
#include "views/ViewData.h"

namespace views_test {

class ViewRig : public shell_test::ShellRig {
protected:
    static constexpr int kL = 108 + 62;  // the view's absolute top-left at the start-up place
    static constexpr int kT = 120 + 42;

    void SetUp() override {
        ShellRig::SetUp();
        ASSERT_NE(analysis::FrameCreate(frame, 1024, 2, 128, -128), nullptr);
        frame.gain = 1.0;
        clearPower();  // the frame's calibration leaves its tone's spectrum behind
    }
    void TearDown() override { analysis::FrameDestroy(frame); }

    // The columns of the strip's first row that hold the dark half of a tick, relative to L.
    std::vector<int> tickColumns() {
        const shell_test::Picture p = picture();
        std::vector<int> columns;
        for (int x = kL; x <= kL + 362; ++x) {
            if (p.at(x, kT + 102) == 6) {
                columns.push_back(x - kL - 1);
            }
        }
        return columns;
    }

    // Video memory and register accesses of the call.
    template <class Action>
    std::size_t videoAccessesOf(Action action) {
        return screen_test::videoAccessesOf(machine, action).size();
    }

    void setPower(std::size_t bin, std::int32_t value) { frame.power[bin - 1] = value; }
    void clearPower() { std::fill(frame.power.get(), frame.power.get() + 512, 0); }

    platform::Rect mainRect = views::MainRectAtStart;
    analysis::AnalysisFrame frame;
    double effectiveRate = 10240.0;
    views::PrevTrace prevTrace;
    views::ScopeSamples scopeSamples;
    ScratchFolder scratch{std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    std::ostringstream errors;
    app::FileNamePrompt prompt{kit, mainRect};
    views::DataFileSaver saver{prompt.saveDialogue(), scratch.folder(), errors};
    views::ViewContext context{frame, effectiveRate, settings, prevTrace, scopeSamples, saver};
};

}  // namespace views_test
