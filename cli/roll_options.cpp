#include "cli/roll_options.h"

#include "cli/roll_command.h"
#include "exports/hoard_split.h"

#include <CLI/CLI.hpp>
#include <algorithm>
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

struct NumberOption {
    std::string_view name;
    std::uint64_t low;
    std::uint64_t high;
};
constexpr NumberOption kSeedOption{"--seed", 0, UINT32_MAX};
constexpr NumberOption kCountOption{"--count", 1, kMaxCount};
constexpr NumberOption kSplitOption{"--split", kMinShares, kMaxShares};

std::string expectedNumber(const NumberOption& option)
{
    return "a whole number from " + std::to_string(option.low) + " to " +
           std::to_string(option.high);
}

std::uint64_t parseNumber(const NumberOption& option, const std::string& text)
{
    // Plain decimal digits only: no blank, plus sign, base prefix or exponent.
    const bool negative = text.starts_with('-');
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    const std::string named = std::string(option.name) + " " + quotedValue(text);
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
        std::string message = quotedValue(std::string_view(&c, 1)) + " in " +
                              quotedValue(argument) +
                              " is not a treasure type; expected capital letters A to Z";
        if (c >= 'a' && c <= 'z')
            message += " (did you mean " +
                       quotedValue(std::string(1, static_cast<char>(c - 'a' + 'A'))) + "?)";
        fail(std::move(message));
    }
    sequence += argument;
}

std::string unknownOption(std::string_view option)
{
    return "unknown option " + quotedValue(option) +
           "; the options are --seed, --count, --split, --json, --markdown, --csv, --stats, "
           "--trace, --help and --version";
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
    return "unexpected argument " + quotedValue(first) + "; see --help";
}

// CLI11's own texts for these name no value and no remedy.
std::string usageMessage(const CLI::ParseError& error, const CLI::App& app)
{
    const std::string_view what = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error))
        return extrasMessage(app);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        for (const NumberOption& number : {kSeedOption, kCountOption, kSplitOption}) {
            const std::string name(number.name);
            if (app.get_option(name)->count() > 1)
                return name + " is given more than once; give it once";
            if (what.starts_with(name))
                return name + " needs a value: " + expectedNumber(number);
        }
        for (const std::string_view name :
             {"--json", "--markdown", "--csv", "--stats", "--trace", "--help", "--version"}) {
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

} // namespace

std::string oneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

std::string quotedValue(std::string_view value)
{
    constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "'";
    for (std::size_t i = 0; i < value.size() && i < kShown; ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            text += value[i];
        } else {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    if (value.size() > kShown)
        text += "...";
    return text + "'";
}

ParsedCommandLine parseRollOptions(std::span<const std::string> args, std::ostream& out,
                                   std::ostream& err)
{
    // The help fits 80 columns: CLI11 indents the lines of a description
    // after the first, and leaves the breaks to us.
    CLI::App app{"Rolls treasure hoards by treasure type, the same hoards the Gildmere window\n"
                 "rolls, and prints them.",
                 std::string(kProgram)};
    app.set_version_flag("--version", std::string(kProgram) + " " + GILDMERE_VERSION,
                         "Print the version and exit")
        ->disable_flag_override();
    app.get_help_ptr()->disable_flag_override();
    app.get_formatter()->column_width(22);

    std::string seedText;
    std::string countText;
    std::string splitText;
    bool json = false;
    bool markdown = false;
    bool csv = false;
    bool stats = false;
    bool trace = false;
    std::vector<std::string> types;
    app.add_option("--seed", seedText,
                   "Start the random state at N, 0 to 4294967295 (default 0,\n"
                   "as the window starts)")
        ->type_name("N");
    app.add_option("--count", countText,
                   "Roll the whole sequence of TYPES N times, 1 to 1000000000\n"
                   "(default 1)")
        ->type_name("N");
    app.add_option("--split", splitText,
                   "Share each hoard out among N, 2 to 12: coins evenly, the\n"
                   "rest named; gems and art objects by a fixed rule")
        ->type_name("N");
    app.add_flag("--json", json, "Print one JSON object per roll (JSON Lines)")
        ->disable_flag_override();
    app.add_flag("--markdown", markdown, "Print each roll as Markdown, for notes")
        ->disable_flag_override();
    app.add_flag("--csv", csv,
                 "Print one CSV row per coin kind, gem, art object and magic\n"
                 "item, for a spreadsheet")
        ->disable_flag_override();
    app.add_flag("--stats", stats,
                 "Print only a summary over all rolls: counts, magic items,\n"
                 "values in gold")
        ->disable_flag_override();
    app.add_flag("--trace", trace,
                 "Print each roll with every chance test and die, then the\n"
                 "hoard")
        ->disable_flag_override();
    app.add_option("TYPES", types,
                   "Treasure types, capital letters A to Z: one roll per\n"
                   "letter, in order")
        ->type_name("")
        ->required();
    app.footer("Without --json, --markdown, --csv, --stats or --trace each roll is printed\n"
               "as text; these five exclude each other. --split goes with the text and\n"
               "--trace. Every hoard carries its worth in gold and a link that rolls it\n"
               "again on the Gildmere page.\n"
               "Exit status: 0 done, 1 a roll or the output failed, 2 bad command line.\n\n"
               "Examples:\n"
               "  gildmere-roll A                  the first hoard of type A\n"
               "  gildmere-roll AAZ                two hoards of type A, then one of Z\n"
               "  gildmere-roll --seed 7 --json H  a hoard of type H as JSON\n"
               "  gildmere-roll --split 4 H        a hoard of type H shared among four\n"
               "  gildmere-roll --stats --count 100000 H\n");

    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i].size() > kMaxArgumentLength)
                fail("argument " + std::to_string(i + 1) + " is too long (" +
                     std::to_string(args[i].size()) + " characters, at most " +
                     std::to_string(kMaxArgumentLength) + "): " + quotedValue(args[i]));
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

        const std::string_view modes[] = {json ? "--json" : "", markdown ? "--markdown" : "",
                                          csv ? "--csv" : "", stats ? "--stats" : "",
                                          trace ? "--trace" : ""};
        std::vector<std::string_view> chosen;
        for (const auto mode : modes)
            if (!mode.empty())
                chosen.push_back(mode);
        if (chosen.size() > 1)
            fail(std::string(chosen[0]) + " and " + std::string(chosen[1]) +
                 " cannot be used together; choose one of --json, --markdown, --csv, --stats "
                 "and --trace");

        RollOptions options;
        options.mode = json       ? OutputMode::Json
                       : markdown ? OutputMode::Markdown
                       : csv      ? OutputMode::Csv
                       : stats    ? OutputMode::Stats
                       : trace    ? OutputMode::Trace
                                  : OutputMode::Text;
        if (app.count("--seed") > 0)
            options.seed = static_cast<std::uint32_t>(parseNumber(kSeedOption, seedText));
        if (app.count("--count") > 0)
            options.count = parseNumber(kCountOption, countText);
        if (app.count("--split") > 0) {
            options.split = static_cast<int>(parseNumber(kSplitOption, splitText));
            if (!chosen.empty() && !trace)
                fail("--split cannot be used with " + std::string(chosen[0]) +
                     "; it goes with the text output and --trace");
        }
        if (types.empty())
            fail("no treasure types given; expected one or more capital letters A to Z, " +
                 std::string(kLetterExample));
        // CLI11 takes "-5" for a negative number, so a types argument; before
        // "--" the user meant it as an option.
        const auto optionsEnd = std::find(args.begin(), args.end(), "--");
        for (const auto& argument : types) {
            if (argument.size() > 1 && argument.front() == '-' &&
                std::find(args.begin(), optionsEnd, argument) != optionsEnd)
                fail(unknownOption(argument));
            appendLetters(argument, options.sequence);
        }
        return {std::move(options), kExitOk};
    } catch (const UsageError& error) {
        err << kProgram << ": " << error.message << '\n';
        return {std::nullopt, kExitUsage};
    }
}

} // namespace gildmere::cli
