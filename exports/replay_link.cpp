#include "exports/replay_link.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "exports/hoard_split.h"
#include "roll/hoard_text.h"

namespace gildmere {
namespace {

// Where a message quotes what the link says, it shows this many characters.
constexpr std::size_t kShownCharacters = 20;

FragmentReading fault(std::string_view what)
{
    return {std::nullopt, "This link rolls nothing: " + std::string(what), {}};
}

std::string sharesRange()
{
    return NumberText(kMinShares) + " to " + NumberText(kMaxShares);
}

// Said after a fault of the link's shape, where the user may not know it.
std::string linkForm()
{
    return " Links read #seed=N&presses=LETTERS, and &split=SHARES (" + sharesRange() +
           ") where the hoard is shared out, &pay=COINS where it is paid in chosen coins.";
}

// "10,001", as the page has always grouped a count of presses.
std::string grouped(std::size_t count)
{
    std::string digits = NumberText(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

// The bytes of the UTF-8 character that `text` starts with. A stray byte
// counts as one character, so text that is not UTF-8 still ends.
std::size_t characterBytes(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(bytes, text.size());
}

char32_t codePoint(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character.front());
    if (character.size() == 1)
        return lead;
    char32_t code = lead & (0x7Fu >> character.size());
    for (const char c : character.substr(1))
        code = (code << 6) | (static_cast<unsigned char>(c) & 0x3Fu);
    return code;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(characterBytes(text));
    return count;
}

// At most 20 characters of what the link says, whole characters only.
std::string shortened(std::string_view text)
{
    std::size_t end = 0;
    for (std::size_t shown = 0; end < text.size() && shown < kShownCharacters; ++shown)
        end += characterBytes(text.substr(end));
    return end < text.size() ? std::string(text.substr(0, end)) + "\u2026" : std::string(text);
}

// A character as a message names it: quoted, or by its code where it would
// not show.
std::string named(std::string_view character)
{
    const char32_t code = codePoint(character);
    if (code <= 0x1F || (code >= 0x7F && code <= 0xA0) || code == 0x2028 || code == 0x2029) {
        constexpr std::string_view hex = "0123456789ABCDEF";
        std::string name = "U+";
        for (int shift = 12; shift >= 0; shift -= 4)
            name += hex[(code >> shift) & 0xFu];
        return name;
    }
    std::string quoted = "\"";
    return quoted.append(character).append("\"");
}

// The byte that "%XX" at `at` stands for, or -1 where there is none.
int escapedByte(std::string_view text, std::size_t at)
{
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (at + 2 >= text.size())
        return -1;
    const int high = digit(text[at + 1]);
    const int low = digit(text[at + 2]);
    return text[at] == '%' && high >= 0 && low >= 0 ? high * 16 + low : -1;
}

// `text` with each "%XX" decoded, or nothing where a '%' starts no whole
// character: every byte of one escaped, in UTF-8 that names a code point by
// its shortest form and is not a surrogate, as decodeURIComponent takes it.
std::optional<std::string> decoded(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] != '%') {
            out += text[at++];
            continue;
        }
        const int lead = escapedByte(text, at);
        const std::size_t bytes = lead < 0      ? 0
                                  : lead < 0x80 ? 1
                                  : lead < 0xC0 ? 0
                                  : lead < 0xE0 ? 2
                                  : lead < 0xF0 ? 3
                                  : lead < 0xF8 ? 4
                                                : 0;
        if (bytes == 0)
            return std::nullopt;
        std::string character(1, static_cast<char>(lead));
        for (std::size_t next = 1; next < bytes; ++next) {
            const int byte = escapedByte(text, at + 3 * next);
            if (byte < 0 || (byte & 0xC0) != 0x80)
                return std::nullopt;
            character += static_cast<char>(byte);
        }
        constexpr std::array<char32_t, 5> kShortest = {0, 0, 0x80, 0x800, 0x10000};
        const char32_t code = codePoint(character);
        if (code < kShortest[bytes] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return std::nullopt;
        out += character;
        at += 3 * bytes;
    }
    return out;
}

// A whole number of ASCII digits, leading zeros and all; nothing where the
// text is not one, and `most` + 1 for any greater than `most`.
std::optional<std::uint64_t> wholeNumber(std::string_view text, std::uint64_t most)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char digit : text) {
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        if (value > most)
            return most + 1;
    }
    return value;
}

} // namespace

std::string ReplayFragment(const ReplayRequest& request)
{
    std::string fragment = "#seed=";
    AppendNumber(fragment, request.seed);
    fragment.append("&presses=").append(request.presses);
    if (request.shares != 0) {
        fragment += "&split=";
        AppendNumber(fragment, request.shares);
    }
    if (!request.pay.asRolled())
        fragment.append("&pay=").append(PayInName(request.pay));
    return fragment;
}

FragmentReading ReadReplayFragment(std::string_view fragment)
{
    if (fragment.starts_with('#'))
        fragment.remove_prefix(1);
    if (fragment.empty())
        return {};

    constexpr std::array<std::string_view, 4> kNames = {"seed", "presses", "split", "pay"};
    std::array<std::optional<std::string>, kNames.size()> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(fragment.find('&', start), fragment.size());
        const std::string_view part = fragment.substr(start, end - start);
        const std::size_t equals = part.find('=');
        const auto name = decoded(part.substr(0, equals));
        const auto value = decoded(equals == std::string_view::npos ? "" : part.substr(equals + 1));
        if (!name || !value)
            return fault("it has \"" + shortened(part) +
                         "\", where a \"%\" starts no whole character." + linkForm());
        const auto known = std::find(kNames.begin(), kNames.end(), *name);
        if (known == kNames.end())
            return fault("it has \"" + shortened(*name) +
                         "\", which is not seed, presses, split or pay." + linkForm());
        auto& field = fields[static_cast<std::size_t>(known - kNames.begin())];
        if (field)
            return fault("it gives " + *name + " twice." + linkForm());
        field = *value;
        if (end == fragment.size())
            break;
        start = end + 1;
    }
    const auto& [seedText, presses, splitText, payText] = fields;
    if (!seedText)
        return fault("it has no seed." + linkForm());
    if (!presses)
        return fault("it has no presses." + linkForm());

    ReplayRequest request;
    const std::string mostSeed = NumberText(kMaxLinkSeed);
    const auto seed = wholeNumber(*seedText, kMaxLinkSeed);
    if (!seed)
        return fault("the seed \"" + shortened(*seedText) + "\" is not a whole number from 0 to " +
                     mostSeed + ".");
    if (*seed > kMaxLinkSeed)
        return fault("the seed " + shortened(*seedText) +
                     " is out of range: it must be from 0 to " + mostSeed + ".");
    request.seed = static_cast<std::uint32_t>(*seed);

    const std::string mostPresses = grouped(kMaxLinkPresses);
    const std::size_t count = characterCount(*presses);
    if (count == 0)
        return fault("it has no presses: give 1 to " + mostPresses + " capital letters A to Z.");
    if (count > kMaxLinkPresses)
        return fault("it has " + grouped(count) + " presses; a link holds at most " + mostPresses +
                     ".");
    std::string_view rest = *presses;
    for (std::size_t press = 1; !rest.empty(); ++press) {
        const std::string_view character = rest.substr(0, characterBytes(rest));
        rest.remove_prefix(character.size());
        const char c = character.front();
        if (character.size() == 1 && c >= 'A' && c <= 'Z')
            continue;
        std::string hint;
        if (character.size() == 1 && c >= 'a' && c <= 'z')
            hint = std::string(" (did you mean \"") + static_cast<char>(c - 'a' + 'A') + "\"?)";
        return fault(named(character) + " (press " + NumberText(press) +
                     ") is not a treasure type: presses are capital letters A to Z" + hint + ".");
    }
    request.presses = *presses;

    if (splitText) {
        const auto shares = wholeNumber(*splitText, kMaxShares);
        if (!shares)
            return fault("the split \"" + shortened(*splitText) + "\" is not a whole number from " +
                         sharesRange() + ".");
        if (*shares < kMinShares || *shares > kMaxShares)
            return fault("the split " + shortened(*splitText) +
                         " is out of range: it must be from " + sharesRange() + ".");
        request.shares = static_cast<int>(*shares);
    }
    if (payText) {
        const PayInReading pay = ReadPayIn(*payText, [](std::string_view text) {
            std::string quoted = "\"";
            return quoted.append(shortened(text)).append("\"");
        });
        if (!pay.pay)
            return {std::move(request), {}, "This link pays as rolled: " + pay.error + "."};
        request.pay = *pay.pay;
    }
    return {std::move(request), {}, {}};
}

} // namespace gildmere
