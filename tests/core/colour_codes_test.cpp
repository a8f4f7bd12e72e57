#include "core/config/colour_codes.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace cd {
namespace {

TEST(ColourCodes, CodesOutsideOneToSixteenSelectNothing) {
    for (std::int32_t code : {0, 17, -1, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_EQ(colourForCode(code), std::nullopt) << code;
    }
}

TEST(ColourCodes, EndsOfTheTableAreBlackAndWhite) {
    EXPECT_EQ(colourForCode(1), 0xFF000000u);
    EXPECT_EQ(colourForCode(10), 0xFFFF0000u);  // red
    EXPECT_EQ(colourForCode(16), 0xFFFFFFFFu);
}

TEST(ColourCodes, SixteenDistinctOpaqueColours) {
    std::set<std::uint32_t> seen;
    for (std::int32_t code = 1; code <= 16; ++code) {
        const auto colour = colourForCode(code);
        ASSERT_TRUE(colour.has_value()) << code;
        EXPECT_EQ(*colour >> 24, 0xFFu) << code;
        seen.insert(*colour);
    }
    EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
}  // namespace cd

namespace cd {
namespace {

TEST(ColourNames, NameEveryCodeInTableOrder) {
    const char* const expected[] = {"black", "maroon",  "green",  "olive", "navy", "purple",
                                    "teal",  "gray",    "silver", "red",   "lime", "yellow",
                                    "blue",  "fuchsia", "aqua",   "white"};
    for (std::int32_t code = 1; code <= 16; ++code) {
        EXPECT_EQ(colourName(code), expected[code - 1]) << code;
    }
}

TEST(ColourNames, NoNameOutsideOneToSixteen) {
    for (std::int32_t code : {0, 17, -1, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(colourName(code), std::nullopt) << code;
    }
}

}  // namespace
}  // namespace cd
