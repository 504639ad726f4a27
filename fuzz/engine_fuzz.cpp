// Fuzz target over the engine: the dice with any arguments and any random
// state, and whole rolls with any letter and treasure-type tables that break
// every bound the real table keeps. Every call is checked against a model of
// the dice written here from the rules, not from the engine's code, so a
// wrong result, a wrong number of draws or a wrong state after a RangeError
// aborts just like a crash does.
//
// Input layout (little-endian; bytes past the end read as 0):
//   byte 0        even: dice operations, odd: treasure rolls
//   dice:         state u32, then up to 64 operations, each
//                   op u8   bit 0: RollPercent, else DieRoll
//                           bit 1: 32-bit arguments, else 16-bit signed
//                           bit 2: a fresh source from a state u32 that follows
//                           bit 3: RandomBelow(n u32) instead of either
//                   DieRoll(count, sides) or RollPercent(chance)
//   rolls:        state u32, patch count u8 (mod 33), then that many patches
//                   row u8 (mod 26), field u8 (mod 26), value u16
//                 field 0..23 is portion field/4 (copper .. art objects),
//                 member field%4 (Dice, Sides, Multiplier, Chance); 24 is
//                 MagicItemIndex and 25 MagicItemChance (low byte of value);
//                 then up to 16 presses, each
//                   flags u8 (bit 0: GetTreasureType alone, else Roll;
//                             bit 1: with a trace attached), letter u8

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_trace.h"
#include "engine/treasure_type_table.h"
#include "roll/treasure_roller.h"
#include "tests/support/recording_outputs.h"

namespace {

using namespace gildmere;

// What was being done when a check failed, printed with the failure.
struct Context {
    const char* what = "";
    long long a = 0;
    long long b = 0;
    std::uint32_t state = 0;
    int letter = 0;
} context;

[[noreturn]] void fail(const char* check, int line)
{
    std::fprintf(
        stderr,
        "engine_fuzz.cpp:%d: check failed: %s\n  during %s (a=%lld b=%lld state=%u letter=%d)\n",
        line, check, context.what, context.a, context.b, context.state, context.letter);
    std::abort();
}

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            fail(#cond, __LINE__);                                                                 \
    } while (0)

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    std::uint8_t u8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint16_t u16()
    {
        const std::uint16_t low = u8(); // two statements: the bytes must be read in order
        return static_cast<std::uint16_t>(low | u8() << 8);
    }
    std::uint32_t u32()
    {
        const std::uint32_t low = u16();
        return low | std::uint32_t{u16()} << 16;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The generator as the rules give it: multiply by 134775813, add 1, and take
// the high half of n times the new state.
struct ModelSource {
    std::uint32_t state;
    std::uint64_t draws = 0;

    std::uint32_t below(std::uint32_t n)
    {
        state = state * 134775813u + 1u;
        ++draws;
        return static_cast<std::uint32_t>(std::uint64_t{n} * state >> 32);
    }
    void skip(std::uint64_t n)
    {
        for (std::uint64_t i = 0; i < n; ++i)
            below(0);
    }
};

// DieRoll by the rules; nullopt is a RangeError. count and sides are 16-bit
// signed parameters, so anything wider fails as it is passed, before a draw.
std::optional<int> modelDieRoll(ModelSource& source, long long count, long long sides)
{
    if (count < -32768 || count > 32767 || sides < -32768 || sides > 32767)
        return std::nullopt;
    if (sides + 1 > 32767 || count < 0 || count > 255)
        return std::nullopt;
    // The draw range is a signed 16-bit value read as an unsigned 32-bit one.
    const auto range = static_cast<std::uint32_t>(static_cast<std::int32_t>(sides + 1));
    int sum = 0;
    for (long long i = 0; i < count; ++i) {
        std::uint32_t face = source.below(range);
        if (face > 255)
            return std::nullopt;
        sum += face == 0 ? 1 : static_cast<int>(face);
    }
    if (sum > 32767)
        return std::nullopt;
    return sum;
}

std::optional<bool> modelRollPercent(ModelSource& source, long long chance)
{
    if (chance < -128 || chance > 127)
        return std::nullopt;
    return *modelDieRoll(source, 1, 100) <= chance;
}

void fuzzDieRoll(RandomSource& random, long long count, long long sides)
{
    context = {"DieRoll", count, sides, random.state(), 0};
    const std::uint32_t stateBefore = random.state();
    const std::uint64_t drawsBefore = random.draws();
    ModelSource model{stateBefore};
    const auto expected = modelDieRoll(model, count, sides);

    std::optional<int> got;
    try {
        got = random.DieRoll(static_cast<int>(count), static_cast<int>(sides));
    } catch (const RangeError&) {
    }
    const std::uint64_t draws = random.draws() - drawsBefore;

    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(random.state() == model.state);
    FUZZ_CHECK(draws == model.draws);

    // The promises of DieRoll, stated on their own so they hold even if the
    // model above shared a mistake with the engine.
    const bool fitsSixteenBits =
        count >= -32768 && count <= 32767 && sides >= -32768 && sides <= 32767;
    const bool failsBeforeDraw = !fitsSixteenBits || sides >= 32767 || count < 0 || count > 255;
    if (failsBeforeDraw) {
        FUZZ_CHECK(!got);
        FUZZ_CHECK(draws == 0 && random.state() == stateBefore);
        return;
    }
    if (got) {
        FUZZ_CHECK(draws == static_cast<std::uint64_t>(count));
        if (sides >= 1)
            FUZZ_CHECK(*got >= count && *got <= count * sides);
    } else {
        FUZZ_CHECK(draws >= 1 && draws <= static_cast<std::uint64_t>(count));
    }
    if (sides >= 1 && sides <= 255 && count * sides <= 32767)
        FUZZ_CHECK(got.has_value());
}

void fuzzRollPercent(RandomSource& random, long long chance)
{
    context = {"RollPercent", chance, 0, random.state(), 0};
    const std::uint32_t stateBefore = random.state();
    const std::uint64_t drawsBefore = random.draws();
    ModelSource model{stateBefore};
    const auto expected = modelRollPercent(model, chance);

    std::optional<bool> got;
    try {
        got = random.RollPercent(static_cast<int>(chance)).passed;
    } catch (const RangeError&) {
    }
    const std::uint64_t draws = random.draws() - drawsBefore;

    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(random.state() == model.state);
    if (chance < -128 || chance > 127) {
        FUZZ_CHECK(!got && draws == 0 && random.state() == stateBefore);
        return;
    }
    FUZZ_CHECK(got && draws == 1);
    if (chance <= 0)
        FUZZ_CHECK(!*got);
    if (chance >= 100)
        FUZZ_CHECK(*got);
}

void fuzzRandomBelow(RandomSource& random, std::uint32_t n)
{
    context = {"RandomBelow", n, 0, random.state(), 0};
    const std::uint64_t drawsBefore = random.draws();
    ModelSource model{random.state()};
    const std::uint32_t expected = model.below(n);
    const std::uint32_t got = random.RandomBelow(n);
    FUZZ_CHECK(got == expected && random.state() == model.state);
    FUZZ_CHECK(random.draws() - drawsBefore == 1);
    FUZZ_CHECK(n == 0 ? got == 0 : got < n);
}

void fuzzDice(Input& in)
{
    RandomSource random(in.u32());
    for (int op = 0; op < 64 && !in.empty(); ++op) {
        const std::uint8_t code = in.u8();
        if (code & 4)
            random = RandomSource(in.u32());
        const bool wide = code & 2;
        auto argument = [&]() -> long long { return wide ? in.i32() : in.i16(); };
        if (code & 8) {
            fuzzRandomBelow(random, in.u32());
        } else if (code & 1) {
            fuzzRollPercent(random, argument());
        } else {
            const long long count = argument();
            fuzzDieRoll(random, count, argument());
        }
    }
}

// ---- Whole rolls ---------------------------------------------------------

const std::array<PortionRoll TreasureTypeRow::*, 6> kPortions = {
    &TreasureTypeRow::CopperRoll,   &TreasureTypeRow::SilverRoll, &TreasureTypeRow::GoldRoll,
    &TreasureTypeRow::PlatinumRoll, &TreasureTypeRow::GemRoll,    &TreasureTypeRow::ArtRoll,
};
const std::array<std::uint16_t PortionRoll::*, 4> kMembers = {
    &PortionRoll::Dice,
    &PortionRoll::Sides,
    &PortionRoll::Multiplier,
    &PortionRoll::Chance,
};
const std::array<std::uint16_t Hoard::*, 6> kCounts = {
    &Hoard::Copper,   &Hoard::Silver,   &Hoard::Gold,
    &Hoard::Platinum, &Hoard::GemCount, &Hoard::ArtCount,
};

// Dice of an art object's value, by band roll 1..100.
int artValueDice(int bandRoll)
{
    if (bandRoll <= 10)
        return 1;
    if (bandRoll <= 25)
        return 3;
    if (bandRoll <= 50)
        return 1;
    if (bandRoll <= 60)
        return 2;
    if (bandRoll <= 70)
        return 3;
    if (bandRoll <= 80)
        return 4;
    if (bandRoll <= 85)
        return 5;
    if (bandRoll <= 95)
        return 1;
    return 2;
}

// A trace must report what was drawn: faces within their dice, values that
// are the sum of the faces times the multiplier.
class CheckingTrace : public RollTrace {
public:
    int chanceTests = 0, portions = 0, gems = 0, artObjects = 0;

    void chanceTest(std::string_view, int chance, int roll, bool passed) override
    {
        ++chanceTests;
        FUZZ_CHECK(roll >= 1 && roll <= 100 && passed == (roll <= chance));
    }
    void portionDice(std::string_view, int dice, int sides, std::span<const std::uint8_t> faces,
                     int multiplier, int value) override
    {
        ++portions;
        FUZZ_CHECK(faces.size() == static_cast<std::size_t>(dice));
        FUZZ_CHECK(static_cast<long long>(sumOf(faces, sides)) * multiplier == value);
    }
    void gem(const GemDice& dice, const Gem& gem) override
    {
        ++gems;
        const int gemClass = gem.GemClass;
        FUZZ_CHECK(dice.classRoll >= 1 && dice.classRoll <= 100 && gemClass >= 1 && gemClass <= 6);
        FUZZ_CHECK(dice.stoneDraw <= static_cast<std::uint32_t>(dice.stones));
        FUZZ_CHECK(dice.variation >= 1 && dice.variation <= 6 && dice.raise >= 1 &&
                   dice.raise <= 6 && dice.cut >= 1 && dice.cut <= 4);
    }
    void artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                   int multiplier, const ArtObject& artObject) override
    {
        ++artObjects;
        const int kindRoll = artObject.Kind;
        const int value = artObject.Value;
        FUZZ_CHECK(bandRoll >= 1 && bandRoll <= 100 && kindRoll >= 1 && kindRoll <= 35);
        FUZZ_CHECK(faces.size() == static_cast<std::size_t>(dice));
        FUZZ_CHECK(sumOf(faces, sides) * multiplier == value);
    }

private:
    static int sumOf(std::span<const std::uint8_t> faces, int sides)
    {
        int sum = 0;
        for (int face : faces) {
            FUZZ_CHECK(face >= 1 && face <= (sides < 1 ? 1 : sides));
            sum += face;
        }
        return sum;
    }
};

enum class Stage { TreasureType, Gems, Art, Done };

// What one press must leave behind, worked out from the row alone.
struct Expected {
    Hoard hoard;
    Stage stoppedAt = Stage::Done; // where the RangeError comes, or Done
    ModelSource source{0};
};

Expected modelTreasureType(const TreasureTypeRow& row, bool known, const Hoard& before,
                           std::uint32_t state)
{
    static const TreasureTypeRow defaultRow{};
    const TreasureTypeRow& r = known ? row : defaultRow;
    Expected e{before, Stage::TreasureType, ModelSource{state}};
    for (std::size_t i = 0; i < kPortions.size(); ++i) {
        const PortionRoll& p = r.*kPortions[i];
        const auto passed = modelRollPercent(e.source, p.Chance);
        if (!passed)
            return e;
        std::uint16_t value = 0;
        if (*passed) {
            const auto sum = modelDieRoll(e.source, p.Dice, p.Sides);
            if (!sum)
                return e;
            const long long product = static_cast<long long>(*sum) * p.Multiplier;
            if (product > 65535)
                return e;
            value = static_cast<std::uint16_t>(product);
        }
        e.hoard.*kCounts[i] = value;
    }
    const auto magic = modelRollPercent(e.source, r.MagicItemChance);
    if (!magic)
        return e;
    if (*magic) {
        if (r.MagicItemIndex < 1 || r.MagicItemIndex > 16)
            return e;
        e.hoard.MagicItems = "Yes: " + std::string(MagicItemTexts[r.MagicItemIndex - 1u]);
    } else {
        e.hoard.MagicItems = "No";
    }
    e.hoard.HasMagicItems = *magic;
    e.stoppedAt = Stage::Done;
    return e;
}

void modelGemsAndArt(Expected& e)
{
    if (e.hoard.GemCount > 255) {
        e.stoppedAt = Stage::Gems;
        return;
    }
    e.source.skip(5u * e.hoard.GemCount);
    if (e.hoard.ArtCount > 255) {
        e.stoppedAt = Stage::Art;
        return;
    }
    for (int i = 0; i < e.hoard.ArtCount; ++i) {
        const int band = *modelDieRoll(e.source, 1, 100);
        e.source.skip(static_cast<std::uint64_t>(artValueDice(band)) + 1u);
    }
}

bool sameHoard(const Hoard& a, const Hoard& b)
{
    for (auto count : kCounts)
        if (a.*count != b.*count)
            return false;
    return a.MagicItems == b.MagicItems;
}

std::string countText(std::uint16_t value)
{
    return value == 0 ? std::string(" ") : std::to_string(value);
}

bool wellFormedLine(const std::string& line)
{
    constexpr std::string_view lead = "\u00BB ";
    constexpr std::string_view tail = " gold.";
    return line.size() > lead.size() + tail.size() && line.starts_with(lead) &&
           line.ends_with(tail);
}

void checkCountsWithinRow(const Hoard& hoard, const TreasureTypeRow& row, bool known)
{
    for (std::size_t i = 0; i < kPortions.size(); ++i) {
        const PortionRoll& p = row.*kPortions[i];
        const long long value = hoard.*kCounts[i];
        if (!known || p.Chance == 0) {
            FUZZ_CHECK(value == 0);
            continue;
        }
        if (value == 0)
            continue;
        // Sides below 1 can only give ones: a face of 0 counts as 1.
        const long long sides = p.Sides < 1 ? 1 : p.Sides;
        FUZZ_CHECK(value >= p.Dice * p.Multiplier && value <= p.Dice * sides * p.Multiplier);
        FUZZ_CHECK(value % p.Multiplier == 0);
    }
}

void press(TreasureRoller& roller, const TreasureTypeRows& table, testing::RecordingOutputs& out,
           bool typeOnly, bool traced, char letter)
{
    CheckingTrace trace;
    roller.setTrace(traced ? &trace : nullptr);
    context = {typeOnly ? "GetTreasureType" : "Roll", 0, 0, roller.random().state(), letter};
    const bool known = letter >= 'A' && letter <= 'Z';
    const TreasureTypeRow& row = table[known ? static_cast<std::size_t>(letter - 'A') : 0];
    const Hoard before = roller.hoard();
    const auto textsBefore = out.texts;
    const auto gemsBefore = out.gemLines;
    const auto artBefore = out.artLines;
    const std::uint64_t drawsBefore = roller.random().draws();

    Expected e = modelTreasureType(row, known, before, roller.random().state());
    if (!typeOnly && e.stoppedAt == Stage::Done)
        modelGemsAndArt(e);

    bool raised = false;
    try {
        if (typeOnly)
            roller.GetTreasureType(letter);
        else
            roller.Roll(letter, out);
    } catch (const RangeError&) {
        raised = true;
    }

    FUZZ_CHECK(raised == (e.stoppedAt != Stage::Done));
    FUZZ_CHECK(sameHoard(roller.hoard(), e.hoard));
    FUZZ_CHECK(roller.random().state() == e.source.state);
    FUZZ_CHECK(roller.random().draws() - drawsBefore == e.source.draws);

    if (typeOnly) {
        FUZZ_CHECK(out.texts == textsBefore && out.gemLines == gemsBefore &&
                   out.artLines == artBefore);
    } else if (raised) {
        // A failed roll shows the previous roll in its fields, and its lists
        // hold only what came before the error.
        FUZZ_CHECK(out.texts == textsBefore);
        const std::size_t gems = e.stoppedAt == Stage::Art ? e.hoard.GemCount : 0;
        FUZZ_CHECK(out.gemLines.size() == gems);
        FUZZ_CHECK(out.artLines.empty());
    } else {
        const Hoard& h = roller.hoard();
        FUZZ_CHECK(out.gemLines.size() == h.GemCount);
        FUZZ_CHECK(out.artLines.size() == h.ArtCount);
        for (std::size_t i = 0; i < kCounts.size(); ++i)
            FUZZ_CHECK(out.texts[i] == countText(h.*kCounts[i]));
        FUZZ_CHECK(out.text(TextField::MagicItemLabel) == h.MagicItems);
        for (const auto& line : out.gemLines)
            FUZZ_CHECK(wellFormedLine(line));
        for (const auto& line : out.artLines)
            FUZZ_CHECK(wellFormedLine(line));
    }
    if (!raised) {
        checkCountsWithinRow(roller.hoard(), row, known);
        if (traced) {
            const Hoard& h = roller.hoard();
            int passed = 0;
            for (std::size_t i = 0; i < kPortions.size(); ++i)
                passed += (row.*kPortions[i]).Chance > 0 && h.*kCounts[i] > 0;
            FUZZ_CHECK(trace.chanceTests == 7);
            FUZZ_CHECK(trace.portions >= passed && trace.portions <= 6);
            FUZZ_CHECK(trace.gems == (typeOnly ? 0 : h.GemCount));
            FUZZ_CHECK(trace.artObjects == (typeOnly ? 0 : h.ArtCount));
        }
    }
    roller.setTrace(nullptr);
}

void fuzzRolls(Input& in)
{
    const std::uint32_t state = in.u32();
    TreasureTypeRows table = TreasureTypeTable;
    const int patches = in.u8() % 33;
    for (int i = 0; i < patches; ++i) {
        TreasureTypeRow& row = table[in.u8() % 26u];
        const unsigned field = in.u8() % 26u;
        const std::uint16_t value = in.u16();
        if (field < 24)
            row.*kPortions[field / 4].*kMembers[field % 4] = value;
        else if (field == 24)
            row.MagicItemIndex = static_cast<std::uint8_t>(value);
        else
            row.MagicItemChance = static_cast<std::uint8_t>(value);
    }

    TreasureRoller roller(state, table);
    testing::RecordingOutputs out;
    out.texts.fill("unset");
    for (int i = 0; i < 16 && !in.empty(); ++i) {
        const std::uint8_t flags = in.u8();
        press(roller, table, out, flags & 1, flags & 2, static_cast<char>(in.u8()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    if (in.u8() % 2 == 0)
        fuzzDice(in);
    else
        fuzzRolls(in);
    return 0;
}
