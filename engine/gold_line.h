#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace gildmere {

// A text of at most Capacity bytes stored with a zero tail, so that it can be
// copied whole: a copy of one size known at compile time, whatever its length.
template <std::size_t Capacity>
struct PaddedText {
    static constexpr std::size_t kCapacity = Capacity;

    std::array<char, Capacity> bytes{};
    std::uint8_t size = 0;

    static_assert(Capacity <= 255, "the size is kept in one byte");

    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// Joins the parts at compile time; too long a text fails the build.
template <std::size_t Capacity>
constexpr PaddedText<Capacity> joinPadded(std::initializer_list<std::string_view> parts)
{
    PaddedText<Capacity> text;
    for (const auto part : parts) {
        for (const char c : part) {
            if (text.size == Capacity)
                throw std::length_error("padded text too long");
            text.bytes[text.size++] = c;
        }
    }
    return text;
}

// One line of a list that ends in a value in gold: a fixed prefix, the value
// in decimal, " gold.". Gem and art lines are built by the dozen in a press;
// building one here takes no branch on the lengths of its parts, where
// appending to a string branches on each part's length and on its capacity.
class GoldLine {
public:
    // The line "<prefix><value> gold.", valid until the next build.
    template <std::size_t N>
    std::string_view build(const PaddedText<N>& prefix, int value)
    {
        static_assert(N + kMaxDigits + kEnding.size() <= kCapacity);
        std::memcpy(m_text.data(), prefix.bytes.data(), N);
        std::size_t size = prefix.size;
        size += writeDecimal(m_text.data() + size, value);
        std::memcpy(m_text.data() + size, kEnding.data(), kEnding.size());
        return {m_text.data(), size + kEnding.size()};
    }

private:
    static constexpr std::size_t kCapacity = 192;
    static constexpr std::size_t kMaxDigits = 11; // "-2147483648"
    static constexpr std::string_view kEnding = " gold.";

    // Writes value in decimal at out, as std::to_chars does, and returns its
    // length. Every value a roll gives is 0..99999: those take the same steps
    // whatever their number of digits.
    static std::size_t writeDecimal(char* out, int value)
    {
        if (value < 0 || value > 99999) [[unlikely]]
            return static_cast<std::size_t>(std::to_chars(out, out + kMaxDigits, value).ptr - out);
        const auto v = static_cast<unsigned>(value);
        // Five digits with leading zeros, then four bytes of padding: the copy
        // below always takes five bytes, from as far in as the zeros go.
        const char digits[9] = {
            static_cast<char>('0' + v / 10000),    static_cast<char>('0' + v / 1000 % 10),
            static_cast<char>('0' + v / 100 % 10), static_cast<char>('0' + v / 10 % 10),
            static_cast<char>('0' + v % 10),
        };
        const std::size_t length = 1u + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000);
        // What lands past the length is overwritten by the ending.
        std::memcpy(out, digits + (5 - length), 5);
        return length;
    }

    std::array<char, kCapacity> m_text;
};

} // namespace gildmere
