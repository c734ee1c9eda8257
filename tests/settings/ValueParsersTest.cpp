#include "settings/ValueParsers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {
namespace {

struct BooleanCase {
    std::string_view value;
    std::optional<bool> result;
};

class ParseBooleanTest : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(ParseBooleanTest, Parses) { EXPECT_EQ(parseBoolean(GetParam().value), GetParam().result) << GetParam().value; }

INSTANTIATE_TEST_SUITE_P(Cases, ParseBooleanTest,
                         ::testing::Values(BooleanCase{"ON", true}, BooleanCase{"YES", true}, BooleanCase{"TRUE", true},
                                           BooleanCase{"1", true}, BooleanCase{"OFF", false}, BooleanCase{"NO", false},
                                           BooleanCase{"FALSE", false}, BooleanCase{"0", false},
                                           BooleanCase{"Y", std::nullopt}, BooleanCase{"N", std::nullopt},
                                           BooleanCase{"2", std::nullopt}, BooleanCase{"", std::nullopt},
                                           BooleanCase{"YESS", std::nullopt}, BooleanCase{"01", std::nullopt},
                                           // Values reach the parser in canonical form, so lower case is not one.
                                           BooleanCase{"yes", std::nullopt}));

struct IntegerCase {
    std::string_view value;
    std::optional<std::int32_t> result;
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, Parses) { EXPECT_EQ(parseInteger(GetParam().value), GetParam().result) << GetParam().value; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntegerTest,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"10240", 10240}, IntegerCase{"+7", 7}, IntegerCase{"-1", -1},
                      IntegerCase{"300", 300}, IntegerCase{"00000000000042", 42}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483647", -2147483647}, IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"-2147483648", std::nullopt}, IntegerCase{"99999999999999999999999", std::nullopt},
                      IntegerCase{"$1F", 31}, IntegerCase{"$0", 0}, IntegerCase{"-$10", -16}, IntegerCase{"+$FF", 255},
                      IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$000000001", 1},
                      IntegerCase{"$80000000", std::nullopt}, IntegerCase{"$100000000", std::nullopt},
                      IntegerCase{"", std::nullopt}, IntegerCase{"+", std::nullopt}, IntegerCase{"-", std::nullopt},
                      IntegerCase{"$", std::nullopt}, IntegerCase{"-$", std::nullopt}, IntegerCase{"$G", std::nullopt},
                      IntegerCase{"1F", std::nullopt}, IntegerCase{"12A", std::nullopt},
                      IntegerCase{"1.0", std::nullopt}, IntegerCase{"+-1", std::nullopt},
                      IntegerCase{"--1", std::nullopt}, IntegerCase{"$-1", std::nullopt},
                      IntegerCase{"1E3", std::nullopt}, IntegerCase{"0X1F", std::nullopt}));

struct RealCase {
    std::string_view value;
    std::optional<double> result;
};

class ParseRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseRealTest, Parses) { EXPECT_EQ(parseReal(GetParam().value), GetParam().result) << GetParam().value; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRealTest,
    ::testing::Values(RealCase{"440", 440.0}, RealCase{"440.0", 440.0}, RealCase{"27.5", 27.5}, RealCase{"+2.5", 2.5},
                      RealCase{"-0.25", -0.25}, RealCase{"0.01", 0.01}, RealCase{"299.9", 299.9},
                      RealCase{"1E3", 1000.0}, RealCase{"1.5E-2", 0.015}, RealCase{"25E+1", 250.0},
                      RealCase{"007.50", 7.5}, RealCase{"5.", std::nullopt}, RealCase{".5", std::nullopt},
                      RealCase{"-.5", std::nullopt}, RealCase{"", std::nullopt}, RealCase{"+", std::nullopt},
                      RealCase{"1E", std::nullopt}, RealCase{"1E+", std::nullopt}, RealCase{"E5", std::nullopt},
                      RealCase{"1.2.3", std::nullopt}, RealCase{"1,5", std::nullopt}, RealCase{"$10", std::nullopt},
                      RealCase{"INF", std::nullopt}, RealCase{"NAN", std::nullopt}, RealCase{"0X1P3", std::nullopt},
                      RealCase{"1E999", std::nullopt}, RealCase{"440HZ", std::nullopt}));

TEST(ParseRealTest, ConvertsToTheNearestDouble) {
    // 0.1 and a long fraction round once, correctly, as the compiler rounds the same literal.
    EXPECT_EQ(parseReal("0.1"), 0.1);
    EXPECT_EQ(parseReal("440.00000000000000000000001"), 440.00000000000000000000001);
    EXPECT_EQ(parseReal("1.7976931348623157E308"), 1.7976931348623157E308);
}

// A list with the setting's capacity of 12, its entries preset so that untouched ones show.
struct ListFixture {
    std::uint8_t capacity = 12;
    std::array<std::uint8_t, 12> entries{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ByteListTarget target() { return ByteListTarget{&capacity, entries}; }
};

struct ByteListCase {
    std::string value;
    std::size_t stored;
    std::array<std::uint8_t, 12> entries;
};

class ParseByteListTest : public ::testing::TestWithParam<ByteListCase> {};

TEST_P(ParseByteListTest, StoresTheItemsRead) {
    ListFixture list;
    EXPECT_EQ(parseByteList(GetParam().value, list.target()), GetParam().stored);
    EXPECT_EQ(list.entries, GetParam().entries);
    EXPECT_EQ(list.capacity, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseByteListTest,
    ::testing::Values(ByteListCase{"10,-5,3", 3, {10, 251, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{"0", 1, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{"300,$1F,-1", 3, {44, 31, 255, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{"0,0,0,0,0,0,0,0,0,0,0,0", 12, {}},
                      // Items beyond the capacity are ignored.
                      ByteListCase{"0,0,0,0,0,0,0,0,0,0,0,0,99,99", 12, {}},
                      ByteListCase{"", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{"X", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      // An item that does not parse ends the list there.
                      ByteListCase{"10,X,3", 1, {10, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{"10,,3", 1, {10, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{"10,20,", 2, {10, 20, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      // The comma is looked for after the first character: a leading one spoils the item.
                      ByteListCase{",5", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{",,5", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      ByteListCase{"2147483648,1", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}));

TEST(ParseByteListTest, HundredsOfItemsStopAtTheCapacity) {
    std::string value;
    for (int i = 0; i < 500; ++i) {
        value += std::to_string(i) + ",";
    }
    ListFixture list;
    EXPECT_EQ(parseByteList(value, list.target()), 12u);
    EXPECT_EQ(list.entries, (std::array<std::uint8_t, 12>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(ParseByteListTest, CapacityByteBoundsTheList) {
    ListFixture list;
    list.capacity = 2;
    EXPECT_EQ(parseByteList("7,7,7", list.target()), 2u);
    EXPECT_EQ(list.entries[2], 3);

    list.capacity = 0;
    EXPECT_EQ(parseByteList("9", list.target()), 0u);
    EXPECT_EQ(list.entries[0], 7);
}

TEST(ParseByteListTest, CapacityByteLargerThanTheStorageWritesNoFurther) {
    std::uint8_t capacity = 255;
    std::array<std::uint8_t, 3> entries{};
    EXPECT_EQ(parseByteList("1,2,3,4,5", ByteListTarget{&capacity, entries}), 3u);
    EXPECT_EQ(entries, (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(capacity, 255);
}

}  // namespace
}  // namespace settings
