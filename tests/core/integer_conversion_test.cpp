#include "core/config/integer_conversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace cd {
namespace {

struct ConversionCase {
    const char* name;
    std::u16string text;
    std::optional<std::int32_t> expected;  // nullopt: invalid
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class IntegerConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(IntegerConversion, GivesTheValueOrRejects) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(parseSettingInteger(c.text), c.expected);
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::optional<std::int32_t> kInvalid = std::nullopt;

const ConversionCase kCases[] = {
    // Every spelling of twelve.
    {"Plain", u"12", 12},
    {"BlankBefore", u" 12", 12},
    {"ManyBlanksBefore", u"     12", 12},
    {"PlusSign", u"+12", 12},
    {"LeadingZero", u"012", 12},
    {"LeadingZeros007", u"007", 7},
    {"DollarHex", u"$C", 12},
    {"SmallXHex", u"x0C", 12},
    {"BigXHex", u"X0c", 12},
    {"ZeroBigXHex", u"0XC", 12},
    {"ZeroSmallXHex", u"0xc", 12},
    {"BlanksThenSignThenHex", u"  +$C", 12},
    {"Minus", u"-3", -3},
    {"BlankThenMinus", u" -3", -3},
    {"Zero", u"0", 0},
    {"MinusZero", u"-0", 0},
    // Decimal bounds.
    {"Int32Max", u"2147483647", kMax},
    {"Int32MaxWithLeadingZeros", u"0000002147483647", kMax},
    {"OnePastInt32Max", u"2147483648", kInvalid},
    {"PlusOnePastInt32Max", u"+2147483648", kInvalid},
    {"Int32Min", u"-2147483648", kMin},
    {"OneBelowInt32Min", u"-2147483649", kInvalid},
    {"FarTooLong", u"99999999999999999999", kInvalid},
    {"WrapsToSmallIfTruncated", u"4294967308", kInvalid},
    // Hex as a 32-bit pattern, sign applied afterwards.
    {"HexAllOnesIsMinusOne", u"$FFFFFFFF", -1},
    {"HexLowercaseAllOnes", u"$ffffffff", -1},
    {"HexInt32Max", u"$7FFFFFFF", kMax},
    {"HexInt32MinPattern", u"$80000000", kMin},
    {"MinusHex", u"-$10", -16},
    {"MinusSmallXHex", u"-x10", -16},
    {"MinusHexAllOnes", u"-$FFFFFFFF", 1},
    {"MinusHexInt32MinStays", u"-$80000000", kMin},
    {"HexNineSignificantDigits", u"$100000000", kInvalid},
    {"HexNineDigitsAllOnes", u"$FFFFFFFFF", kInvalid},
    {"HexLeadingZerosNotCounted", u"$0000000001", 1},
    {"HexLeadingZerosThenEightDigits", u"0x00FFFFFFFF", -1},
    {"HexOnlyZeros", u"$0000000000000", 0},
    // Broken prefixes.
    {"DollarAlone", u"$", kInvalid},
    {"XAlone", u"x", kInvalid},
    {"ZeroXAlone", u"0x", kInvalid},
    {"HexNonDigit", u"$1G", kInvalid},
    {"DoublePrefix", u"$0x1", kInvalid},
    {"PrefixAfterTwoZeros", u"00x1", kInvalid},
    {"SignAfterPrefix", u"$-1", kInvalid},
    {"BlankAfterPrefix", u"$ 1", kInvalid},
    // Everything else that is not a number.
    {"Empty", u"", kInvalid},
    {"BlanksOnly", u"   ", kInvalid},
    {"SignOnly", u"-", kInvalid},
    {"BlankAfter", u"12 ", kInvalid},
    {"LetterAfter", u"12a", kInvalid},
    {"DecimalPoint", u"1.5", kInvalid},
    {"DecimalComma", u"1,5", kInvalid},
    {"BlankBetweenSignAndDigits", u"+ 1", kInvalid},
    {"TwoMinus", u"--1", kInvalid},
    {"PlusMinus", u"+-1", kInvalid},
    {"Tab", u"\t12", kInvalid},
    {"NoBreakSpace", u"\u00A012", kInvalid},
    {"FullwidthDigit", u"\uFF11\uFF12", kInvalid},
    {"ArabicIndicDigit", u"\u0661", kInvalid},
    {"Exponent", u"1e3", kInvalid},
    {"NulInside",
     std::u16string(u"1\0"
                    u"2",
                    3),
     kInvalid},
};

INSTANTIATE_TEST_SUITE_P(Cases, IntegerConversion, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Where and why an invalid value stops fitting the grammar.
struct FaultCase {
    const char* name;
    std::u16string text;
    IntegerFaultKind kind;
    std::size_t position;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class IntegerFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(IntegerFaults, PointAtTheFirstCharacterThatDoesNotFit) {
    const FaultCase& c = GetParam();
    const auto reading = readSettingInteger(c.text);
    ASSERT_TRUE(std::holds_alternative<IntegerFault>(reading));
    EXPECT_EQ(std::get<IntegerFault>(reading), (IntegerFault{c.kind, c.position}));
}

using enum IntegerFaultKind;

const FaultCase kFaultCases[] = {
    {"Empty", u"", missingDigits, 0},
    {"BlanksOnly", u"   ", missingDigits, 3},
    {"SignOnly", u" -", missingDigits, 2},
    {"DollarAlone", u"$", missingDigits, 1},
    {"ZeroXAlone", u"+0x", missingDigits, 3},
    {"BlankAfter", u"12 ", unexpectedCharacter, 2},
    {"DecimalPoint", u"1.5", unexpectedCharacter, 1},
    {"LetterO", u"1O", unexpectedCharacter, 1},
    {"Tab", u"\t12", unexpectedCharacter, 0},
    {"BlankAfterSign", u"+ 1", unexpectedCharacter, 1},
    {"HexNonDigit", u"$1G", unexpectedCharacter, 2},
    {"DoublePrefix", u"$0x1", unexpectedCharacter, 2},
    {"PrefixAfterTwoZeros", u"00x1", unexpectedCharacter, 2},
    {"OnePastInt32Max", u"2147483648", outOfRange, 9},
    {"FarTooLong", u" 99999999999", outOfRange, 10},
    {"OneBelowInt32Min", u"-2147483649", outOfRange, 10},
    {"NinthHexDigit", u"$100000000", outOfRange, 9},
    {"NinthHexDigitAfterZeros", u"x00123456789", outOfRange, 11},
};

INSTANTIATE_TEST_SUITE_P(Cases, IntegerFaults, ::testing::ValuesIn(kFaultCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(IntegerReading, GivesTheSameValuesAsTheConversion) {
    for (const ConversionCase& c : kCases) {
        const auto reading = readSettingInteger(c.text);
        if (c.expected) {
            ASSERT_TRUE(std::holds_alternative<std::int32_t>(reading)) << c.name;
            EXPECT_EQ(std::get<std::int32_t>(reading), *c.expected) << c.name;
        } else {
            EXPECT_TRUE(std::holds_alternative<IntegerFault>(reading)) << c.name;
        }
    }
}

}  // namespace
}  // namespace cd
