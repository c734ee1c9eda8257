#include "views/PitchView.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "TuningViewRig.h"
#include "screen/DrawingStack.h"

namespace views_test {
namespace {

// The view's place at start-up: owner (108, 120) plus (62, 42).
constexpr int L = 170;
constexpr int T = 162;
constexpr int kRelLeft = 62;
constexpr int kRelTop = 42;
constexpr double kDefaultRate = 10416.0;

class PitchViewTest : public TuningViewRig {
protected:
    void SetUp() override {
        TuningViewRig::SetUp();
        glyphs.StaffColour = 6;  // as the note staff leaves it
    }
    views::PitchView& make(double rate = kDefaultRate) {
        view = views::makeWindow<views::PitchView>(kit, mainRect, current, rate);
        return *view;
    }
    // A view whose columns are frames of a shorter analysis step.
    views::PitchView& makeStepped(double rate, std::uint16_t step) {
        view = views::makeWindow<views::PitchView>(kit, mainRect, current, rate, step);
        return *view;
    }
    void frame(int note, bool outOfRange = false, double frequency = 0.0) {
        current.note = static_cast<int16_t>(note);
        current.outOfRange = outOfRange;
        current.frequency = frequency;
        view->Update();
    }
    void setTicks(uint16_t ticks) { machine.pokew(0x0040, 0x006C, ticks); }
    // The columns of one row of the axis strip in this colour, as offsets from L.
    std::vector<int> axisColumns(int row, int colour) {
        std::vector<int> columns;
        for (int x = L; x <= L + 321; ++x)
            if (pixel(x, T + row) == colour) columns.push_back(x - L);
        return columns;
    }
    std::unique_ptr<views::PitchView> view;
};

struct TickCase {
    double rate;
    std::vector<int> ticks;  // x of each second
};

class TimeTicks : public PitchViewTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TimeTicks, OneTickPerSecondUpToColumn312) {
    const TickCase c = GetParam();
    make(c.rate);
    std::vector<int> dark, light;
    for (int x : c.ticks) {
        dark.push_back(x + 1);
        light.push_back(x + 2);
    }
    EXPECT_EQ(axisColumns(102, 6), dark);
    EXPECT_EQ(axisColumns(107, 6), dark);
    EXPECT_TRUE(axisColumns(102, 15).empty());
    EXPECT_EQ(axisColumns(103, 15), light);
    EXPECT_EQ(axisColumns(108, 15), light);
    EXPECT_TRUE(axisColumns(108, 6).empty());
    EXPECT_TRUE(axisColumns(109, 15).empty());
}

std::vector<int> everyTenUpTo310() {
    std::vector<int> ticks;
    for (int x = 0; x <= 310; x += 10) ticks.push_back(x);
    return ticks;
}

INSTANTIATE_TEST_SUITE_P(PitchView, TimeTicks,
                         ::testing::Values(TickCase{10240.0, everyTenUpTo310()},
                                           TickCase{48000.0, {0, 47, 94, 141, 188, 234, 281}}, TickCase{0.0, {0}},
                                           TickCase{-5.0, {0}}),
                         [](const ::testing::TestParamInfo<TickCase>& tick) {
                             const int rate = static_cast<int>(tick.param.rate);
                             return (rate < 0 ? "minus" : "rate") + std::to_string(rate < 0 ? -rate : rate);
                         });

// A column is a step's frame: a second is rate / step columns, so the ticks stand closer to one
// another for a shorter step.
struct StepTickCase {
    double rate;
    std::uint16_t step;
    std::vector<int> ticks;  // x of each second
};

class StepTimeTicks : public PitchViewTest, public ::testing::WithParamInterface<StepTickCase> {};

TEST_P(StepTimeTicks, OneTickPerSecondOfStepColumns) {
    const StepTickCase c = GetParam();
    makeStepped(c.rate, c.step);
    std::vector<int> dark;
    std::vector<int> light;
    for (int x : c.ticks) {
        dark.push_back(x + 1);
        light.push_back(x + 2);
    }
    EXPECT_EQ(axisColumns(102, 6), dark);
    EXPECT_EQ(axisColumns(103, 15), light);
}

INSTANTIATE_TEST_SUITE_P(
    PitchView, StepTimeTicks,
    ::testing::Values(StepTickCase{10240.0, 1024, everyTenUpTo310()},
                      StepTickCase{
                          10240.0, 512, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300}},
                      StepTickCase{10240.0, 256, {0, 40, 80, 120, 160, 200, 240, 280}},
                      StepTickCase{10309.0, 256, {0, 40, 81, 121, 161, 201, 242, 282}},
                      StepTickCase{10240.0, 128, {0, 80, 160, 240}}),
    [](const ::testing::TestParamInfo<StepTickCase>& tick) {
        return "rate" + std::to_string(static_cast<int>(tick.param.rate)) + "step" + std::to_string(tick.param.step);
    });

TEST(PitchViewTicks, TenThousandTwoHundredFortyGivesThirtyTwoTicks) { EXPECT_EQ(everyTenUpTo310().size(), 32u); }

TEST_F(PitchViewTest, DrawPaintsTheAxisStripTheLabelTheSunkenPanelAndTheStaff) {
    make();
    // The axis strip in colour 5, with "t,s" in colour 0 over its colour-15 shadow.
    EXPECT_EQ(pixel(L + 5, T + 113), 5);
    EXPECT_EQ(pixel(L + 362, T + 110), 5);
    const PixelSet label = textPixels("t,s", L + 322, T + 105);
    EXPECT_EQ(withColour(0, L + 322, T + 105, L + 362, T + 113), label);
    // The panel, sunken by one pixel, filled with colour 15.
    EXPECT_EQ(pixel(L + 100, T), 8);
    EXPECT_EQ(pixel(L, T + 50), 8);
    EXPECT_EQ(pixel(L + 100, T + 101), 15);
    EXPECT_EQ(pixel(L + 362, T + 50), 15);
    EXPECT_EQ(pixel(L + 100, T + 99), 15);
    // 45 staff segments from L+2 to L+361 in the staff colour.
    PixelSet lines;
    for (int row : {22, 26, 30, 34, 38, 51, 55, 59, 63, 67})
        for (int x = L + 2; x <= L + 361; ++x) lines.insert({x, T + 5 + row});
    EXPECT_EQ(withColour(6, L + 1, T + 1, L + 361, T + 100), lines);
    // Empty, the pen at the bottom-left corner inside the panel.
    EXPECT_EQ(view->count, 0);
    EXPECT_EQ(view->pen.x, kRelLeft + 1);
    EXPECT_EQ(view->pen.y, kRelTop + 100);
    EXPECT_EQ(view->prevPen.x, kRelLeft + 1);
    EXPECT_EQ(view->prevPen.y, kRelTop + 100);
    EXPECT_EQ(view->bufferSize, 32768);
}

TEST_F(PitchViewTest, TheFirstUpdateDrawsFromTheBottomLeftCornerToColumnOne) {
    make();
    frame(-1, true);
    EXPECT_EQ(withColour(7, L + 1, T + 1, L + 361, T + 100), (PixelSet{{L + 1, T + 100}, {L + 2, T + 100}}));
    EXPECT_EQ(view->count, 1);
}

struct NoteHeightCase {
    int note;
    int y;  // offset from T
};

class NoteHeight : public PitchViewTest, public ::testing::WithParamInterface<NoteHeightCase> {};

TEST_P(NoteHeight, TheLineStandsAtTheHeightOfTheNoteHead) {
    const NoteHeightCase c = GetParam();
    make();
    frame(c.note);
    frame(c.note);
    EXPECT_EQ(view->pen.y, kRelTop + c.y);
    // The second step is level at the note's height, in the trace colour.
    EXPECT_EQ(pixel(L + 3, T + c.y), 10);
    EXPECT_NE(pixel(L + 3, T + c.y - 1), 10);
    EXPECT_NE(pixel(L + 3, T + c.y + 1), 10);
    EXPECT_EQ(pixel(L + 2, T + c.y), 10);
}

INSTANTIATE_TEST_SUITE_P(PitchView, NoteHeight,
                         ::testing::Values(NoteHeightCase{49, 47}, NoteHeightCase{48, 54}, NoteHeightCase{61, 33},
                                           NoteHeightCase{50, 46}, NoteHeightCase{13, 94}, NoteHeightCase{84, 7},
                                           NoteHeightCase{58, 37}, NoteHeightCase{59, 36}),
                         [](const ::testing::TestParamInfo<NoteHeightCase>& height) {
                             return "note" + std::to_string(height.param.note);
                         });

struct LevelCase {
    int note;
    bool outOfRange;
    int colour;
};

class LevelStep : public PitchViewTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelStep, AFrameWithoutANoteOnTheStaffContinuesTheLineLevel) {
    const LevelCase c = GetParam();
    make();
    frame(49);
    frame(c.note, c.outOfRange);
    EXPECT_EQ(view->pen.y, kRelTop + 47);
    EXPECT_EQ(pixel(L + 2, T + 47), c.colour);
    EXPECT_EQ(pixel(L + 3, T + 47), c.colour);
}

INSTANTIATE_TEST_SUITE_P(PitchView, LevelStep,
                         ::testing::Values(LevelCase{-1, true, 7}, LevelCase{0, true, 7}, LevelCase{0, false, 10},
                                           LevelCase{12, false, 10}, LevelCase{85, false, 10},
                                           LevelCase{108, false, 10}, LevelCase{100, true, 7}),
                         [](const ::testing::TestParamInfo<LevelCase>& level) {
                             const int n = level.param.note;
                             return (n < 0 ? std::string("silence") : "note" + std::to_string(n)) +
                                    (level.param.outOfRange ? "_out" : "_ok");
                         });

TEST_F(PitchViewTest, AnOutOfRangeNoteOnTheStaffIsDrawnInGreyAtItsHeight) {
    make();
    frame(49);
    frame(61, true);
    EXPECT_EQ(pixel(L + 3, T + 33), 7);
}

TEST_F(PitchViewTest, ThreeHundredSixtyFramesAreRecordedAndNoMore) {
    make();
    for (int k = 1; k <= 360; ++k) frame(49);
    EXPECT_EQ(view->count, 360);
    EXPECT_EQ(pixel(L + 361, T + 47), 10);
    EXPECT_EQ(view->records().size(), 360u);
    const std::vector<int> before = screen();
    frame(61);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(view->count, 360);
    EXPECT_EQ(view->pen.x, kRelLeft + 361);
    // Draw starts a new recording.
    view->Draw();
    EXPECT_EQ(view->count, 0);
    EXPECT_TRUE(view->records().empty());
    EXPECT_EQ(pixel(L + 200, T + 47), 15);
    frame(61);
    EXPECT_EQ(view->count, 1);
}

TEST_F(PitchViewTest, EachRecordHoldsTheFrequencyAndTheBiosTickWord) {
    make();
    setTicks(0x1234);
    frame(49, false, 261.63);
    setTicks(0xFFFF);
    frame(-1, true, 0.0);
    machine.poked(0x0040, 0x006C, 0x0001'0002u);  // only the low word is taken
    frame(58, false, 440.0);
    const std::vector<views::PitchRecord> records = view->records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].frequency, 261.63);
    EXPECT_EQ(records[0].tick, 0x1234);
    EXPECT_EQ(records[1].frequency, 0.0);
    EXPECT_EQ(records[1].tick, 0xFFFF);
    EXPECT_EQ(records[2].frequency, 440.0);
    EXPECT_EQ(records[2].tick, 0x0002);
    EXPECT_EQ(view->record(2).tick, 0xFFFF);
    EXPECT_EQ(view->record(0).frequency, 0.0);  // records count from 1
}

TEST_F(PitchViewTest, AfterTheMainWindowMovedTheNextStepIsDrawnAtTheNewPlace) {
    make();
    frame(49);
    mainRect.move(-100, 60);
    frame(49);
    EXPECT_EQ(pixel(L - 100 + 3, T + 60 + 47), 10);
    EXPECT_EQ(view->bounds, platform::makeRect(L - 100, T + 60, L - 100 + 362, T + 60 + 101));
}

TEST_F(PitchViewTest, DrawingUnderTheCursorHidesItAndDrawInsideAHiddenStretchKeepsItHidden) {
    ASSERT_TRUE(mouse.MousePresent());
    mouse.InitMouseKit();
    ASSERT_TRUE(mouse.MouseActive());
    machine.mouse().hostMove(L + 3, T + 40);
    machine.poll();
    ASSERT_TRUE(mouse.cursorOnScreen());
    make();
    EXPECT_TRUE(mouse.cursorOnScreen());
    frame(49);
    frame(49);
    EXPECT_TRUE(mouse.cursorOnScreen());
    EXPECT_EQ(mouse.cursorLevel(), 0);
    mouse.HideCursor();
    EXPECT_EQ(pixel(L + 3, T + 47), 10);  // the step went to the screen, not under the cursor image
    view->Draw();
    EXPECT_FALSE(mouse.cursorOnScreen());
    EXPECT_EQ(mouse.cursorLevel(), -1);
    mouse.ShowCursor();
    EXPECT_TRUE(mouse.cursorOnScreen());
}

// Makes the pitch view when DOS's largest free block is `shortBy` bytes smaller than its buffer;
// the program's exit code, and whether the view came with its whole buffer.
struct MadeInLittleMemory {
    int code = -1;
    bool made = false;
    std::string console;
};
MadeInLittleMemory makePitchViewShortOfMemoryBy(std::uint16_t shortBy) {
    std::ostringstream console;
    machine::MachineConfig config = quietMachine();
    config.dos.console = &console;
    machine::Machine machine{config};
    screen::DrawingStack drawing{machine};
    const platform::Rect owner = platform::makeRect(108, 120, 552, 357);
    analysis::PitchResult result;
    MadeInLittleMemory outcome;
    outcome.code = machine.run([&] {
        drawing.graphics.Start();
        drawing.graphics.InitGraphics();
        machine::DosHeap& heap = machine.dos().heap();
        ASSERT_TRUE(heap.allocate(heap.largestFreeBlock() - views::PitchView::kBufferBytes + shortBy).has_value());
        ASSERT_EQ(heap.largestFreeBlock(), views::PitchView::kBufferBytes - shortBy);
        auto view = views::makeWindow<views::PitchView>(drawing.kit, owner, result, kDefaultRate);
        outcome.made = view->bufferSize == views::PitchView::kBufferBytes;
    });
    outcome.console = console.str();
    return outcome;
}

TEST(PitchViewMemory, WithoutRoomForItsBufferTheProgramEndsWithExitCode1AndNoMessage) {
    const MadeInLittleMemory outcome = makePitchViewShortOfMemoryBy(16);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_FALSE(outcome.made);
    EXPECT_EQ(outcome.console, "");
}

TEST(PitchViewMemory, ExactlyEnoughRoomIsEnough) {
    const MadeInLittleMemory outcome = makePitchViewShortOfMemoryBy(0);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(outcome.made);
}

}  // namespace
}  // namespace views_test
