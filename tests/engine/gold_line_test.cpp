#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <string>

#include "engine/gold_line.h"

namespace gildmere {
namespace {

// The line must read as prefix, std::to_chars of the value, " gold.", for
// every value, whatever was built before it in the same buffer.
TEST(GoldLine, MatchesPlainFormattingForEveryValue)
{
    constexpr auto empty = joinPadded<8>({});
    constexpr auto shortPrefix = joinPadded<16>({"\u00BB ", "Rug", " worth "});
    constexpr auto full = joinPadded<112>(
        {std::string_view("0123456789012345678901234567890123456789012345678901234567890123456789"
                          "012345678901234567890123456789012345678901")});
    static_assert(full.size == 112);

    GoldLine line;
    const auto check = [&](const auto& prefix, int value) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const std::string expected =
            std::string(prefix.view()) + std::string(digits, end) + " gold.";
        ASSERT_EQ(line.build(prefix, value), expected) << value;
    };
    for (int value = -40000; value <= 140000; ++value) {
        check(full, value); // leaves stale bytes behind in the buffer
        check(shortPrefix, value);
        check(empty, value);
    }
    for (int value : {INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX}) {
        check(full, value);
        check(empty, value);
    }
}

TEST(GoldLine, PaddedTextKeepsItsLengthAndZeroTail)
{
    constexpr auto text = joinPadded<10>({"ab", "", "cde"});
    EXPECT_EQ(text.view(), "abcde");
    for (std::size_t i = text.size; i < text.bytes.size(); ++i)
        EXPECT_EQ(text.bytes[i], '\0') << i;
    EXPECT_THROW(joinPadded<4>({"abc", "de"}), std::length_error);
}

} // namespace
} // namespace gildmere
