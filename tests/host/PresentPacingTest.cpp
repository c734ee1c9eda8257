#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/live/PresentPacing.h"

namespace host {
namespace {

using machine::kMillisecond;
using machine::Nanos;

constexpr Nanos kFrame = 16 * kMillisecond;

// One look at the rows: at a poll point (the program may go on drawing) or before a wait.
struct Look {
    Nanos at;
    bool changed;
    bool beforeWait;
};

struct PacingCase {
    const char* name;
    std::vector<Look> looks;
    std::vector<Nanos> shownAt;
};

std::vector<Nanos> picturesShown(const std::vector<Look>& looks) {
    PresentPacing pacing(kFrame);
    std::vector<Nanos> shown;
    for (const Look& look : looks) {
        pacing.drawn(look.changed, look.at);
        const bool due = look.beforeWait ? pacing.dueBeforeWait(look.at) : pacing.dueWhileDrawing(look.at);
        if (due) {
            pacing.presented(look.at);
            shown.push_back(look.at);
        }
    }
    return shown;
}

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, ShowsThePictureWhenTheProgramWaitsAndNeverMoreOftenThanAFrame) {
    EXPECT_EQ(picturesShown(GetParam().looks), GetParam().shownAt);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, Pacing,
    ::testing::Values(
        // The first picture at once; one frame's drawing, 100 ms later, shown when it waits.
        PacingCase{"OneFrameOfDrawingIsShownWhenTheProgramWaits",
                   {{0, true, false},
                    {100 * kMillisecond, true, false},
                    {101 * kMillisecond, true, false},
                    {103 * kMillisecond, true, false},
                    {104 * kMillisecond, false, true}},
                   {0, 104 * kMillisecond}},
        // Nothing drawn: nothing shown, at a poll point or before a wait.
        PacingCase{"NothingDrawnShowsNothing",
                   {{0, true, false}, {50 * kMillisecond, false, false}, {60 * kMillisecond, false, true}},
                   {0}},
        // A wait soon after a picture keeps the frame rate: the rows wait for the next frame.
        PacingCase{"AWaitSoonAfterAPictureKeepsToTheFrameRate",
                   {{0, true, false},
                    {5 * kMillisecond, true, false},
                    {6 * kMillisecond, false, true},
                    {16 * kMillisecond, false, true}},
                   {0, 16 * kMillisecond}},
        // A program that draws on without waiting is shown a frame after the rows changed.
        PacingCase{"DrawingWithoutWaitingIsShownAFrameLate",
                   {{0, true, false},
                    {100 * kMillisecond, true, false},
                    {110 * kMillisecond, true, false},
                    {116 * kMillisecond, true, false},
                    {120 * kMillisecond, true, false}},
                   {0, 116 * kMillisecond}}),
    [](const ::testing::TestParamInfo<PacingCase>& param) { return std::string(param.param.name); });

TEST(PresentPacing, TheDueTimeIsTheFrameAfterTheRowsChangedOrTheLastPicture) {
    PresentPacing pacing(kFrame);
    EXPECT_EQ(pacing.nextAt(), machine::kNever);
    pacing.drawn(true, 3 * kMillisecond);
    EXPECT_EQ(pacing.nextAt(), 0);  // the first picture
    pacing.presented(3 * kMillisecond);
    EXPECT_EQ(pacing.nextAt(), machine::kNever);
    pacing.drawn(true, 10 * kMillisecond);
    EXPECT_EQ(pacing.nextAt(), 26 * kMillisecond);
    pacing.presented(26 * kMillisecond);
    pacing.drawn(true, 80 * kMillisecond);
    pacing.drawn(true, 90 * kMillisecond);
    EXPECT_EQ(pacing.nextAt(), 96 * kMillisecond);
    pacing.restart();
    EXPECT_EQ(pacing.nextAt(), machine::kNever);
}

}  // namespace
}  // namespace host
