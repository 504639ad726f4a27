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
    if (value == kRandomSeedWord)
        return {true, true, 0};
    // Plain decimal digits only, as gildmere-roll takes them: no blank, plus
    // sign, base prefix or exponent.
    const bool negative = value.starts_with('-');
    const std::string_view digits = value.substr(negative ? 1 : 0);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    const std::string named = std::string(kSeedOption) + " " + quotedArgument(value);
    if (!allDigits)
        fail(named + " is not a number; expected " + std::string(kExpected));
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (negative || error != std::errc{})
        fail(named + " is out of range; expected " + std::string(kExpected));
    return {true, false, seed};
}

SeedRequest readWindowArguments(std::span<const std::string> arguments)
{
    std::vector<std::string_view> values;
    std::optional<std::string_view> unexpected;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == kSeedOption) {
            if (i + 1 == arguments.size())
                fail(seedValueMissing());
            values.push_back(arguments[++i]);
        } else if (argument.starts_with(std::string(kSeedOption) + "=")) {
            values.push_back(argument.substr(kSeedOption.size() + 1));
        } else if (argument.starts_with('-')) {
            const std::string_view name = argument.substr(0, argument.find('='));
            fail("unknown option " + quotedArgument(name) +
                 "; the window takes only --seed N or --seed random");
        } else if (!unexpected) {
            unexpected = argument;
        }
    }
    // The mistakes in the order the Qt window finds them: twice whatever the
    // values, then the value, then an argument.
    if (values.size() > 1)
        fail(seedGivenTwice());
    const SeedRequest request = values.empty() ? SeedRequest{} : readSeedValue(values.front());
    if (unexpected)
        fail("unexpected argument " + quotedArgument(*unexpected) + "; the window opens no files");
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
