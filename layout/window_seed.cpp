/*
 * Reads the window's command line. takeSeedArguments splits the seed option's values from the
 * other arguments, readSeedRequest turns them into one SeedRequest, and readWindowArguments
 * rejects anything else. startingSeed then yields the seed, asking the system only when the random
 * word was given, and windowTitle shows it. Every mistake is thrown as a CommandLineError whose
 * message quotes the offending text through quotedArgument.
 */
#include "layout/window_seed.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <vector>

#include "layout/window_layout.h"

namespace gildmere::layout {
namespace {

constexpr std::string_view kExpected = "a whole number from 0 to 4294967295 or 'random'";

[[noreturn]] void fail(std::string message)
{
    throw CommandLineError(message);
}

} // namespace

std::string quotedArgument(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "'";
    // Only the first 40 bytes are shown. Printable ASCII is kept as it is and any other byte
    // becomes \xHH, so a tab becomes \x09. Longer text ends with "..." inside the closing quote.
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            quoted += text[i];
        } else {
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xF];
        }
    }
    if (text.size() > kShown)
        quoted += "...";
    return quoted + "'";
}

std::string seedValueMissing()
{
    return std::string(kSeedOption) + " needs a value: " + std::string(kExpected);
}

std::string seedGivenTwice()
{
    return std::string(kSeedOption) + " is given more than once; give it once";
}

SeedRequest readSeedValue(std::string_view value)
{
    if (value.empty())
        fail(seedValueMissing());
    // The seed is unused when the request comes from the system.
    if (value == kRandomSeedWord)
        return {true, true, 0};
    // Plain decimal digits only, as gildmere-roll takes them: no blank, plus
    // sign, base prefix or exponent.
    const bool negative = value.starts_with('-');
    // A lone "-" leaves no digits and is reported as not a number. "-5" passes the digit check and
    // is later reported as out of range.
    const std::string_view digits = value.substr(negative ? 1 : 0);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    const std::string named = std::string(kSeedOption) + " " + quotedArgument(value);
    if (!allDigits)
        fail(named + " is not a number; expected " + std::string(kExpected));
    std::uint32_t seed = 0;
    // Leading zeros are accepted, so "007" gives 7. "4294967296" makes from_chars report out of
    // range.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (negative || error != std::errc{})
        fail(named + " is out of range; expected " + std::string(kExpected));
    return {true, false, seed};
}

SeedArguments takeSeedArguments(std::span<const std::string> arguments,
                                bool (*takesValue)(std::string_view option))
{
    SeedArguments taken;
    const std::string withValue = std::string(kSeedOption) + "=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The "--" and everything after it go to the other arguments unread.
        if (argument == "--") {
            const auto rest = arguments.subspan(i);
            taken.others.insert(taken.others.end(), rest.begin(), rest.end());
            break;
        }
        if (argument == kSeedOption) {
            // Whatever follows is the value, even an option, as Qt's parser
            // takes it: "--seed --help" is a bad seed, not a request for help.
            if (i + 1 == arguments.size())
                taken.valueMissing = true;
            else
                taken.values.push_back(arguments[++i]);
        } else if (argument.starts_with(withValue)) {
            // The text after "=" is taken whole. An empty value is kept here and later reported as
            // missing.
            taken.values.push_back(argument.substr(withValue.size()));
        } else {
            taken.others.push_back(argument);
            // A caller's takesValue keeps an option's value with it, so that value is never read
            // as a seed option.
            if (takesValue && i + 1 < arguments.size() && takesValue(argument))
                taken.others.push_back(arguments[++i]);
        }
    }
    return taken;
}

SeedRequest readSeedRequest(const SeedArguments& seeds)
{
    // A missing value is reported before a repeat, so a seed option given twice with the second
    // lacking a value still reports the missing value.
    if (seeds.valueMissing)
        fail(seedValueMissing());
    if (seeds.values.size() > 1)
        fail(seedGivenTwice());
    return seeds.values.empty() ? SeedRequest{} : readSeedValue(seeds.values.front());
}

SeedRequest readWindowArguments(std::span<const std::string> arguments)
{
    const SeedArguments seeds = takeSeedArguments(arguments);
    for (const std::string_view argument : seeds.others) {
        // The name is cut at "=", so "--size=3" is reported as '--size'.
        if (argument.starts_with('-')) {
            const std::string_view name = argument.substr(0, argument.find('='));
            fail("unknown option " + quotedArgument(name) +
                 "; the window takes only --seed N or --seed random");
        }
    }
    // The mistakes in the order the Qt window finds them: the seed's, then
    // an argument.
    const SeedRequest request = readSeedRequest(seeds);
    // Only the first leftover argument is named.
    if (!seeds.others.empty())
        fail("unexpected argument " + quotedArgument(seeds.others.front()) +
             "; the window opens no files");
    return request;
}

std::optional<std::uint32_t> startingSeed(const SeedRequest& request, std::uint32_t (*systemSeed)())
{
    if (!request.given)
        return std::nullopt;
    if (!request.fromSystem)
        return request.seed;
    return seedFromSystem(systemSeed);
}

std::uint32_t seedFromSystem(std::uint32_t (*systemSeed)())
{
    try {
        // Only errors derived from std::exception are wrapped, with their reason shown in
        // parentheses.
        return systemSeed();
    } catch (const std::exception& error) {
        throw std::runtime_error("--seed random: no seed from the system's random source (" +
                                 std::string(error.what()) + ")");
    }
}

std::string windowTitle(std::optional<std::uint32_t> seed)
{
    if (!seed)
        return kWindowTitle;
    // The program's name last, as a document's title puts it, so that Qt
    // adds it to no title bar a second time.
    char digits[16];
    std::string title = "Seed ";
    title.append(digits, std::to_chars(digits, digits + sizeof digits, *seed).ptr);
    return title + " - " + kWindowTitle;
}

} // namespace gildmere::layout
