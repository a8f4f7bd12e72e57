#include "core/framework/geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace cd {
namespace {

struct FitCase {
    const char* name;
    Size source;
    Size bounds;
    Size fitted;
};

class FitInside : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitInside, KeepsTheAspectRatioWithinTheBounds) {
    EXPECT_EQ(fitInside(GetParam().source, GetParam().bounds), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitInside,
    ::testing::Values(FitCase{"AlreadyInside", {640, 480}, {8192, 8192}, {640, 480}},
                      FitCase{"NeverEnlarged", {10, 10}, {100, 50}, {10, 10}},
                      FitCase{"WideLimitedByWidth", {20000, 10000}, {8192, 8192}, {8192, 4096}},
                      FitCase{"TallLimitedByHeight", {3000, 9000}, {8192, 8192}, {2731, 8192}},
                      FitCase{"RoundedToTheNearestPixel", {3, 2}, {2, 2}, {2, 1}},
                      FitCase{"ThinSideAtLeastOnePixel", {100000, 1}, {8192, 8192}, {8192, 1}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace cd
