#include "roll/hoard_text.h"

#include <charconv>
#include <cstring>
#include <initializer_list>

#include "art/art_objects.h"
#include "engine/range_error.h"
#include "gems/gem_catalogue.h"

namespace gildmere {
namespace {

// A line up to its value, joined once when the program is built and copied
// whole, in one size known at compile time, into every line that needs it:
// copies of the parts, each of its own length, cost a mispredicted branch
// apiece, and a press builds dozens of lines.
template <std::size_t Capacity>
struct LineHead {
    std::array<char, Capacity> bytes{};
    std::size_t size = 0;
};

template <std::size_t Capacity>
constexpr LineHead<Capacity> join(std::initializer_list<std::string_view> parts)
{
    LineHead<Capacity> head;
    for (const auto part : parts)
        for (const char c : part) {
            if (head.size == Capacity)
                throw "a line head longer than its capacity";
            head.bytes[head.size++] = c;
        }
    return head;
}

// "» " name " which is a " description " " class " stone worth ": at most
// 3 + 20 + 12 + 50 + 1 + 13 + 13 bytes.
using GemHead = LineHead<112>;
// "» " kind " worth ": at most 3 + 12 + 7 bytes.
using ArtHead = LineHead<24>;

constexpr int kStoneRows = 13; // the most stones of any class

const auto kGemHeads = [] {
    std::array<std::array<GemHead, kStoneRows>, GemCatalogue::kClassCount> heads{};
    for (int c = 1; c <= GemCatalogue::kClassCount; ++c)
        for (int s = 1; s <= GemCatalogue::stoneCount(c); ++s) {
            const auto& stone = GemCatalogue::StoneOf(c, s);
            heads[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(s - 1)] =
                join<GemHead{}.bytes.size()>({kLineStart, stone.name, " which is a ",
                                              stone.description, " ", GemCatalogue::GemClassName(c),
                                              " stone worth "});
        }
    return heads;
}();

const auto kArtHeads = [] {
    std::array<ArtHead, ArtKindTable.size()> heads{};
    for (std::size_t k = 0; k < heads.size(); ++k)
        heads[k] = join<ArtHead{}.bytes.size()>({kLineStart, ArtKindTable[k], " worth "});
    return heads;
}();

// Writes value in decimal at out, as std::to_chars does, and returns its
// length. Every value a roll gives is 0..99999: those take the same steps
// whatever their number of digits, with no branch on it to mispredict.
std::size_t writeDecimal(char* out, int value)
{
    constexpr std::size_t kMostDigits = 11; // "-2147483648"
    if (value < 0 || value > 99999) [[unlikely]]
        return static_cast<std::size_t>(std::to_chars(out, out + kMostDigits, value).ptr - out);
    const auto v = static_cast<unsigned>(value);
    // Five digits with leading zeros, then four bytes of padding, so that the
    // copy below may always take five bytes.
    const char digits[9] = {
        static_cast<char>('0' + v / 10000),    static_cast<char>('0' + v / 1000 % 10),
        static_cast<char>('0' + v / 100 % 10), static_cast<char>('0' + v / 10 % 10),
        static_cast<char>('0' + v % 10),
    };
    const std::size_t length = 1u + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000);
    // Always five bytes, from as far in as the leading zeros go; what lands
    // past the length is overwritten by the line's ending.
    std::memcpy(out, digits + (5 - length), 5);
    return length;
}

} // namespace

std::string_view HoardText::gemLine(const Gem& gem)
{
    // Checks the class and the stone, as a look-up of their names would.
    GemCatalogue::StoneOf(gem.GemClass, gem.StoneType);
    const GemHead& head = kGemHeads[gem.GemClass - 1u][gem.StoneType - 1u];
    std::memcpy(m_text.data(), head.bytes.data(), head.bytes.size());
    return endWithValue(head.size, gem.Value);
}

std::string_view HoardText::artLine(const ArtObject& artObject)
{
    ArtKindName(artObject.Kind); // checks the kind
    const ArtHead& head = kArtHeads[artObject.Kind - 1u];
    std::memcpy(m_text.data(), head.bytes.data(), head.bytes.size());
    return endWithValue(head.size, artObject.Value);
}

std::string_view HoardText::endWithValue(std::size_t size, int value)
{
    static_assert(GemHead{}.bytes.size() + 11 + 6 <= kCapacity);
    constexpr std::string_view kEnding = " gold.";
    size += writeDecimal(m_text.data() + size, value);
    std::memcpy(m_text.data() + size, kEnding.data(), kEnding.size());
    return {m_text.data(), size + kEnding.size()};
}

std::string_view HoardText::fieldText(const Hoard& hoard, TextField field)
{
    if (field == TextField::MagicItemLabel)
        return hoard.MagicItems;
    // In the order of the fields, so a field picks its count without a
    // branch on which it is.
    const std::uint16_t counts[] = {hoard.Copper,   hoard.Silver,   hoard.Gold,
                                    hoard.Platinum, hoard.GemCount, hoard.ArtCount};
    const unsigned count = counts[static_cast<std::size_t>(field)];
    if (count == 0)
        return " ";
    return {m_text.data(), writeDecimal(m_text.data(), static_cast<int>(count))};
}

void TextOutputs::appendGem(const Gem& gem)
{
    appendLine(LineList::GemsListMemo, m_text.gemLine(gem));
}

void TextOutputs::appendArtObject(const ArtObject& artObject)
{
    appendLine(LineList::ArtListMemo, m_text.artLine(artObject));
}

void TextOutputs::showHoard(const Hoard& hoard)
{
    for (const TextField field : kTextFields)
        setText(field, m_text.fieldText(hoard, field));
}

} // namespace gildmere
