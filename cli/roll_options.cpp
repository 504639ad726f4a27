#include "cli/roll_options.h"

#include "cli/roll_command.h"
#include "exports/hoard_split.h"
#include "layout/window_seed.h"
#include "roll/hoard_text.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>
#include <vector>

namespace gildmere::cli {
namespace {

constexpr std::string_view kProgram = "gildmere-roll";
constexpr std::string_view kLetterExample = "as in 'gildmere-roll A' or 'gildmere-roll AAZ'";

struct UsageError {
    std::string message;
};

[[noreturn]] void fail(std::string message)
{
    throw UsageError{std::move(message)};
}

// Each option once, with its limits: the help, the parsing and every error
// message are written from these.
struct NumberOption {
    std::string_view name;
    std::uint64_t low;
    std::uint64_t high;
    // The help is `helpBefore`, the range, then `helpAfter`.
    std::string_view helpBefore;
    std::string_view helpAfter;
    // A word taken in place of a number, if any.
    std::string_view word = {};
};
constexpr NumberOption kSeedOption{"--seed",
                                   0,
                                   UINT32_MAX,
                                   "Start the random state at N, ",
                                   " (default 0,\nas the window starts), or with 'random' at a "
                                   "seed from\nthe system, which the output shows",
                                   "random"};
constexpr NumberOption kCountOption{"--count", 1, kMaxCount,
                                    "Roll the whole sequence of TYPES N times, ", "\n(default 1)"};
constexpr NumberOption kSplitOption{
    "--split", kMinShares, kMaxShares, "Share each hoard out among N, ",
    ": coins evenly, the\nrest named; gems and art objects by a fixed rule"};
constexpr NumberOption kNumberOptions[] = {kSeedOption, kCountOption, kSplitOption};

// The one option whose value is words.
constexpr std::string_view kPayInOption = "--pay-in";

struct ModeOption {
    std::string_view name;
    OutputMode mode;
    std::string_view help;
};
constexpr ModeOption kModeOptions[] = {
    {"--json", OutputMode::Json, "Print one JSON object per roll (JSON Lines)"},
    {"--markdown", OutputMode::Markdown, "Print each roll as Markdown, for notes"},
    {"--csv", OutputMode::Csv,
     "Print one CSV row per coin kind, gem, art object and magic\nitem, for a spreadsheet"},
    {"--html", OutputMode::Html,
     "Print the rolls as one HTML document, for a browser or to\npaste into notes"},
    {"--foundry", OutputMode::Foundry,
     "Print the rolls as one Foundry VTT journal entry (JSON),\nfor its Import Data"},
    {"--stats", OutputMode::Stats,
     "Print only a summary over all rolls: counts, magic items,\nvalues in gold"},
    {"--trace", OutputMode::Trace,
     "Print each roll with every chance test and die, then the\nhoard"},
};

// The flags that are no output of their own.
struct FlagOption {
    std::string_view name;
    std::string_view help;
};
constexpr FlagOption kByTypeOption{"--by-type", "With --stats: one summary per type, side by side"};
constexpr FlagOption kTypesOption{"--types",
                                  "List what each type A to Z holds: the chance and dice of\n"
                                  "each part of a hoard, and its magic items; takes no TYPES"};
constexpr FlagOption kFlagOptions[] = {kByTypeOption, kTypesOption};

// "a, b, c and d"
template <typename Names>
std::string listed(const Names& names, std::string_view lastJoin)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? lastJoin : ", ";
        text += names[i];
    }
    return text;
}

std::vector<std::string_view> modeNames()
{
    std::vector<std::string_view> names;
    for (const ModeOption& option : kModeOptions)
        names.push_back(option.name);
    return names;
}

std::string rangeText(const NumberOption& option)
{
    return NumberText(option.low) + " to " + NumberText(option.high);
}

std::string expectedNumber(const NumberOption& option)
{
    std::string text = "a whole number from " + rangeText(option);
    if (!option.word.empty())
        text += " or '" + std::string(option.word) + "'";
    return text;
}

std::uint64_t parseNumber(const NumberOption& option, const std::string& text)
{
    // Plain decimal digits only: no blank, plus sign, base prefix or exponent.
    const bool negative = text.starts_with('-');
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    const std::string named = std::string(option.name) + " " + layout::quotedArgument(text);
    if (!allDigits)
        fail(named + " is not a number; expected " + expectedNumber(option));
    std::uint64_t value = 0;
    const auto ec = std::from_chars(digits.data(), digits.data() + digits.size(), value).ec;
    if (negative || ec != std::errc{} || value < option.low || value > option.high)
        fail(named + " is out of range; expected " + expectedNumber(option));
    return value;
}

void appendLetters(const std::string& argument, std::string& sequence)
{
    if (argument.empty())
        fail("empty treasure-type argument ''; expected capital letters A to Z, " +
             std::string(kLetterExample));
    for (char c : argument) {
        if (c >= 'A' && c <= 'Z')
            continue;
        std::string message = layout::quotedArgument(std::string_view(&c, 1)) + " in " +
                              layout::quotedArgument(argument) +
                              " is not a treasure type; expected capital letters A to Z";
        if (c >= 'a' && c <= 'z')
            message += " (did you mean " +
                       layout::quotedArgument(std::string(1, static_cast<char>(c - 'a' + 'A'))) +
                       "?)";
        fail(std::move(message));
    }
    sequence += argument;
}

std::string unknownOption(std::string_view option)
{
    std::vector<std::string_view> names;
    for (const NumberOption& number : kNumberOptions)
        names.push_back(number.name);
    names.push_back(kPayInOption);
    for (const ModeOption& mode : kModeOptions)
        names.push_back(mode.name);
    for (const FlagOption& flag : kFlagOptions)
        names.push_back(flag.name);
    names.push_back("--help");
    names.push_back("--version");
    return "unknown option " + layout::quotedArgument(option) + "; the options are " +
           listed(names, " and ");
}

// The first argument CLI11 could not place, if any; the "--" that ends the
// options is kept among them, and is no fault.
std::optional<std::string> firstExtra(const CLI::App& app)
{
    for (const std::string& extra : app.remaining())
        if (extra != "--")
            return extra;
    return std::nullopt;
}

// What CLI11 could not place: an unknown option, or an argument too many.
std::string extrasMessage(const CLI::App& app)
{
    const std::string first = firstExtra(app).value_or("");
    if (!first.empty() && first.front() == '-')
        return unknownOption(first);
    return "unexpected argument " + layout::quotedArgument(first) + "; see --help";
}

// CLI11's own texts for these name no value and no remedy.
std::string usageMessage(const CLI::ParseError& error, const CLI::App& app)
{
    const std::string_view what = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error))
        return extrasMessage(app);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        for (const NumberOption& number : kNumberOptions) {
            const std::string name(number.name);
            if (app.get_option(name)->count() > 1)
                return name + " is given more than once; give it once";
            if (what.starts_with(name))
                return name + " needs a value: " + expectedNumber(number);
        }
        const std::string payIn(kPayInOption);
        if (app.get_option(payIn)->count() > 1)
            return payIn + " is given more than once; give it once";
        if (what.starts_with(payIn))
            return payIn + " needs a value: fewest, or coin kinds joined by commas";
        std::vector<std::string_view> flags = modeNames();
        for (const FlagOption& flag : kFlagOptions)
            flags.push_back(flag.name);
        flags.push_back("--help");
        flags.push_back("--version");
        for (const std::string_view name : flags) {
            if (what.starts_with(name) || what.starts_with(name.substr(2)))
                return std::string(name) + " takes no value";
        }
    }
    return oneLine(std::string(what)) + " (see --help)";
}

// Help and version end the run like a roll does: exit 1 and one line when
// they cannot be written.
ParsedCommandLine answered(std::ostream& out, std::ostream& err, const std::string& text)
{
    out << text;
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write the output\n";
        return {std::nullopt, kExitFailed};
    }
    return {std::nullopt, kExitOk};
}

// What the command line gave, as CLI11 placed it.
struct GivenOptions {
    std::array<std::string, std::size(kNumberOptions)> numbers;
    std::string payIn;
    std::array<bool, std::size(kModeOptions)> modes{};
    bool byType = false;
    bool listTypes = false;
    std::vector<std::string> types;
};

void describeOptions(CLI::App& app, GivenOptions& given)
{
    app.set_version_flag("--version", std::string(kProgram) + " " + GILDMERE_VERSION,
                         "Print the version and exit")
        ->disable_flag_override();
    app.get_help_ptr()->disable_flag_override();
    // The help fits 80 columns: CLI11 indents the lines of a description
    // after the first, and leaves the breaks to us.
    app.get_formatter()->column_width(22);
    for (std::size_t i = 0; i < std::size(kNumberOptions); ++i) {
        const NumberOption& option = kNumberOptions[i];
        app.add_option(std::string(option.name), given.numbers[i],
                       std::string(option.helpBefore) + rangeText(option) +
                           std::string(option.helpAfter))
            ->type_name(option.word.empty() ? "N" : "N|" + std::string(option.word));
    }
    app.add_option(std::string(kPayInOption), given.payIn,
                   "Pay each hoard's coins, and each share's, in these kinds:\n"
                   "copper, silver, gold and platinum joined by commas, or\n"
                   "'fewest' for the fewest coins; the worth stays the same\n"
                   "(default: as rolled)")
        ->type_name("KINDS");
    for (std::size_t i = 0; i < std::size(kModeOptions); ++i) {
        const ModeOption& option = kModeOptions[i];
        app.add_flag(std::string(option.name), given.modes[i], std::string(option.help))
            ->disable_flag_override();
    }
    for (const auto& [option, target] :
         {std::pair{kByTypeOption, &given.byType}, std::pair{kTypesOption, &given.listTypes}}) {
        app.add_flag(std::string(option.name), *target, std::string(option.help))
            ->disable_flag_override();
    }
    app.add_option("TYPES", given.types,
                   "Treasure types, capital letters A to Z: one roll per\n"
                   "letter, in order")
        ->type_name("")
        ->required();
    app.footer("Without " + listed(modeNames(), " or ") +
               "\n"
               "each roll is printed as text; these exclude each other. --split goes with\n"
               "all of them but --stats, --pay-in with all of them, and --by-type only\n"
               "with --stats. --seed random shows its seed first in the text and the\n"
               "trace, in the summary's first line, and as each hoard's seed in the JSON,\n"
               "the CSV and every link. Every hoard carries its worth in gold, what its\n"
               "coins weigh (10 coins to the pound) and a link that rolls it again on the\n"
               "Gildmere page. What the kinds of --pay-in cannot make stays in the largest\n"
               "smaller kind that makes it, and is named so.\n"
               "Exit status: 0 done, 1 a roll, the output or --seed random failed, 2 bad\n"
               "command line.\n\n"
               "Examples:\n"
               "  gildmere-roll A                  the first hoard of type A\n"
               "  gildmere-roll AAZ                two hoards of type A, then one of Z\n"
               "  gildmere-roll --seed random A    a hoard of type A from a fresh seed\n"
               "  gildmere-roll --seed 7 --json H  a hoard of type H as JSON\n"
               "  gildmere-roll --split 4 H        a hoard of type H shared among four\n"
               "  gildmere-roll --pay-in gold,silver --split 3 A\n"
               "                                   shared among three in gold and silver\n"
               "  gildmere-roll --foundry AHZ > hoards.json\n"
               "                                   three hoards for a Foundry VTT journal\n"
               "  gildmere-roll --types            what each type holds\n"
               "  gildmere-roll --stats --count 100000 H\n"
               "  gildmere-roll --stats --by-type --count 1000 AHZ\n");
}

// --types lists the table: it stands alone.
RollOptions listingOptions(const CLI::App& app, const GivenOptions& given)
{
    for (const NumberOption& option : kNumberOptions)
        if (app.count(std::string(option.name)) > 0)
            fail("--types cannot be used with " + std::string(option.name) +
                 "; it takes no other option");
    if (app.count(std::string(kPayInOption)) > 0)
        fail("--types cannot be used with " + std::string(kPayInOption) +
             "; it takes no other option");
    for (std::size_t i = 0; i < std::size(kModeOptions); ++i)
        if (given.modes[i])
            fail("--types cannot be used with " + std::string(kModeOptions[i].name) +
                 "; it takes no other option");
    if (given.byType)
        fail("--types cannot be used with " + std::string(kByTypeOption.name) +
             "; it takes no other option");
    if (!given.types.empty())
        fail("--types takes no treasure types; it lists them all");
    RollOptions options;
    options.listTypes = true;
    return options;
}

// The options CLI11 placed, checked as one: the output modes exclude each
// other, the numbers are in range, and the types are letters.
RollOptions optionsFrom(const CLI::App& app, const GivenOptions& given,
                        std::span<const std::string> args)
{
    std::vector<std::string_view> chosen;
    RollOptions options;
    for (std::size_t i = 0; i < std::size(kModeOptions); ++i) {
        if (given.modes[i]) {
            chosen.push_back(kModeOptions[i].name);
            options.mode = kModeOptions[i].mode;
        }
    }
    if (chosen.size() > 1)
        fail(std::string(chosen[0]) + " and " + std::string(chosen[1]) +
             " cannot be used together; choose one of " + listed(modeNames(), " and "));
    if (given.listTypes)
        return listingOptions(app, given);

    const auto number = [&](const NumberOption& option, std::size_t index) {
        return parseNumber(option, given.numbers[index]);
    };
    if (app.count("--seed") > 0) {
        if (given.numbers[0] == kSeedOption.word)
            options.randomSeed = true;
        else
            options.seed = static_cast<std::uint32_t>(number(kSeedOption, 0));
    }
    if (app.count("--count") > 0)
        options.count = number(kCountOption, 1);
    if (app.count("--split") > 0) {
        options.split = static_cast<int>(number(kSplitOption, 2));
        if (options.mode == OutputMode::Stats)
            fail("--split cannot be used with --stats; it goes with every other output");
    }
    if (app.count(std::string(kPayInOption)) > 0) {
        const PayInReading reading = ReadPayIn(given.payIn, layout::quotedArgument);
        if (!reading.pay)
            fail(std::string(kPayInOption) + ": " + reading.error);
        options.pay = *reading.pay;
    }
    options.byType = given.byType;
    if (options.byType && options.mode != OutputMode::Stats)
        fail("--by-type goes only with --stats, as in 'gildmere-roll --stats --by-type AHZ'");
    if (given.types.empty())
        fail("no treasure types given; expected one or more capital letters A to Z, " +
             std::string(kLetterExample));
    // CLI11 takes "-5" for a negative number, so a types argument; before
    // "--" the user meant it as an option.
    const auto optionsEnd = std::find(args.begin(), args.end(), "--");
    for (const auto& argument : given.types) {
        if (argument.size() > 1 && argument.front() == '-' &&
            std::find(args.begin(), optionsEnd, argument) != optionsEnd)
            fail(unknownOption(argument));
        appendLetters(argument, options.sequence);
    }
    return options;
}

} // namespace

std::string oneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

ParsedCommandLine parseRollOptions(std::span<const std::string> args, std::ostream& out,
                                   std::ostream& err)
{
    GivenOptions given;
    CLI::App app{"Rolls treasure hoards by treasure type, the same hoards the Gildmere window\n"
                 "rolls, and prints them.",
                 std::string(kProgram)};
    describeOptions(app, given);
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i].size() > kMaxArgumentLength)
                fail("argument " + NumberText(i + 1) + " is too long (" +
                     NumberText(args[i].size()) + " characters, at most " +
                     NumberText(kMaxArgumentLength) + "): " + layout::quotedArgument(args[i]));
        }
        try {
            // CLI11 takes the arguments last first.
            app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
        } catch (const CLI::CallForHelp&) {
            return answered(out, err, app.help());
        } catch (const CLI::CallForVersion& version) {
            return answered(out, err, version.what() + std::string("\n"));
        } catch (const CLI::RequiredError&) {
            // CLI11 looks for the types before it looks for unknown options:
            // in "-V" the unknown option is the error to report.
            if (firstExtra(app))
                fail(extrasMessage(app));
            // The rest is checked below, after the numbers: in "--count A"
            // the letter went to --count, and that is the error to report.
        } catch (const CLI::ParseError& error) {
            fail(usageMessage(error, app));
        }
        return {optionsFrom(app, given, args), kExitOk};
    } catch (const UsageError& error) {
        err << kProgram << ": " << error.message << '\n';
        return {std::nullopt, kExitUsage};
    }
}

} // namespace gildmere::cli
