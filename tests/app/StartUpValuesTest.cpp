#include <cmath>

#include <gtest/gtest.h>

#include "app/ProgramValues.h"

namespace {

TEST(StartUpValues, RateCorrectionOfASemitoneEitherWay) {
    EXPECT_DOUBLE_EQ(app::correctedRate(10309, 0), 10309.0);
    EXPECT_DOUBLE_EQ(app::correctedRate(10309, 100), 10309.0 * std::pow(2.0, 1.0 / 12.0));
    EXPECT_DOUBLE_EQ(app::correctedRate(10309, -100), 10309.0 / std::pow(2.0, 1.0 / 12.0));
}

TEST(StartUpValues, SmoothingFactorFromTheTimeConstant) {
    EXPECT_EQ(app::smoothingFactorOf(0.0, 10309.0), 0.0);
    EXPECT_NEAR(app::smoothingFactorOf(0.1, 10309.0), 0.37035, 0.000005);
}

struct ToleranceCase {
    double measured;
    std::uint16_t actual;
    bool believed;
};

class RateToleranceTest : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(RateToleranceTest, AFifthOffStillPasses) {
    EXPECT_EQ(app::rateWithinTolerance(GetParam().measured, GetParam().actual), GetParam().believed);
}

INSTANTIATE_TEST_SUITE_P(Deviations, RateToleranceTest,
                         ::testing::Values(ToleranceCase{10000.0, 10000, true}, ToleranceCase{12000.0, 10000, true},
                                           ToleranceCase{8000.0, 10000, true}, ToleranceCase{12001.0, 10000, false},
                                           ToleranceCase{7999.0, 10000, false}, ToleranceCase{0.0, 10309, false},
                                           ToleranceCase{std::nan(""), 10309, false},
                                           ToleranceCase{10000.0, 0, false}));

}  // namespace
