#include "gems/gem_generation.h"

#include <array>

#include "engine/gold_line.h"
#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "engine/roll_trace.h"

namespace gildmere {

namespace {

// The gem class of each percentile roll; 0 where a roll names none.
constexpr auto kGemClassByRoll = [] {
    struct Band {
        int low, high;
        std::uint8_t gemClass;
    };
    constexpr Band bands[] = {{1, 25, 1},  {26, 50, 2}, {51, 70, 3},
                              {71, 90, 4}, {91, 99, 5}, {100, 100, 6}};
    std::array<std::uint8_t, 256> classes{};
    for (const auto& band : bands)
        for (int roll = band.low; roll <= band.high; ++roll)
            classes[static_cast<std::size_t>(roll)] = band.gemClass;
    return classes;
}();

// What std::nearbyint gives in the default rounding mode (half to even),
// without a call into the maths library: adding 1.5 * 2^52 leaves no bits
// below the units, so the addition itself rounds, and taking it away again
// is exact. Holds for |x| < 2^51; a gem value is below 2^16.
double roundHalfEven(double x)
{
    constexpr double kShift = 0x1.8p52;
    return (x + kShift) - kShift;
}

// `a` if `first`, else `b`, by masks: the compiler keeps a conditional
// here as a branch, which a random gem class mispredicts.
int pick(bool first, int a, int b)
{
    const int mask = -static_cast<int>(first);
    return (a & mask) | (b & ~mask);
}

} // namespace

int GemGenerator::GetGems(std::uint16_t gemCount, RollOutputs& outputs, RollTrace* trace)
{
    const auto count = checkedNarrow<std::uint8_t>(gemCount);
    const bool keepText = outputs.keepsText();
    if (!m_tableBuilt || m_tableFilled != m_catalogue.filled())
        fillValueTable();
    if (!keepText && !trace && !m_random.logsFaces())
        return sumGems(count);
    GoldLine line;
    int worth = 0;
    for (unsigned i = 0; i < count; ++i) {
        const auto roll = static_cast<std::uint8_t>(m_random.DieRoll(1, 100));
        ConsultGemTable(roll);
        GemBaseValue = checkedNarrow<std::int16_t>(GetBaseValue());
        DetermineStoneType();
        // Class name, stone name and description, as GetGemClass, GetStoneName
        // and GetStoneDescription give them, joined once for every stone.
        const auto* prefix = keepText ? &m_catalogue.GemLinePrefix(GemClass, StoneType) : nullptr;
        // The same three draws and the same value as GetVariationValue, read
        // from every outcome worked out beforehand.
        m_variation = m_random.DieRoll(1, 6);
        m_raise = m_random.DieRoll(1, 6);
        m_cut = m_random.DieRoll(1, 4);
        GemValue = checkedNarrow<std::int16_t>(
            m_valueTable[valueIndex(GemClass, m_variation, m_raise, m_cut)]);
        worth += GemValue;
        if (prefix)
            outputs.appendLine(LineList::GemsListMemo, line.build(*prefix, GemValue));

        if (trace)
            trace->gem(roll, GemClass,
                       static_cast<std::uint32_t>(GemCatalogue::stoneCount(GemClass)) + 1u,
                       m_stoneDraw, m_variation, m_raise, m_cut, GemValue);
    }
    return worth;
}

int GemGenerator::sumGems(unsigned count)
{
    // The loop above without text or trace: the five draws of a gem are
    // fixed in number, so they are taken at once. Every die here has its
    // sides fixed and every roll maps to a class, so none of them can fail.
    int worth = 0;
    for (unsigned i = 0; i < count; ++i) {
        const auto states = m_random.TakeStates<5>();
        ConsultGemTable(RandomSource::DieFrom(states[0], 100));
        GemBaseValue = checkedNarrow<std::int16_t>(GetBaseValue());
        m_stoneDraw = RandomSource::BelowFrom(
            states[1], static_cast<std::uint32_t>(GemCatalogue::stoneCount(GemClass)) + 1u);
        StoneType = static_cast<std::uint8_t>(m_stoneDraw == 0 ? 1 : m_stoneDraw);
        m_variation = RandomSource::DieFrom(states[2], 6);
        m_raise = RandomSource::DieFrom(states[3], 6);
        m_cut = RandomSource::DieFrom(states[4], 4);
        GemValue = checkedNarrow<std::int16_t>(
            m_valueTable[valueIndex(GemClass, m_variation, m_raise, m_cut)]);
        worth += GemValue;
    }
    return worth;
}

void GemGenerator::ConsultGemTable(std::uint8_t Roll)
{
    if (const auto gemClass = kGemClassByRoll[Roll]; gemClass != 0)
        GemClass = gemClass;
}

std::uint16_t GemGenerator::GetBaseValue() const
{
    return m_catalogue.BaseValue(GemClass);
}

std::string_view GemGenerator::GetGemClass() const
{
    return m_catalogue.GemClassName(GemClass);
}

void GemGenerator::DetermineStoneType()
{
    const auto stones = static_cast<std::uint32_t>(GemCatalogue::stoneCount(GemClass));
    m_stoneDraw = m_random.RandomBelow(stones + 1);
    StoneType = static_cast<std::uint8_t>(m_stoneDraw == 0 ? 1 : m_stoneDraw);
}

const GemCatalogue::Stone* GemGenerator::currentStone() const
{
    if (StoneType < 1 || StoneType > GemCatalogue::stoneCount(GemClass))
        throw RangeError();
    const auto stones = m_catalogue.Stones(GemClass);
    return stones.empty() ? nullptr : &stones[StoneType - 1u];
}

std::string_view GemGenerator::GetStoneName() const
{
    const auto* stone = currentStone();
    return stone ? stone->name : std::string_view{};
}

std::string_view GemGenerator::GetStoneDescription() const
{
    const auto* stone = currentStone();
    return stone ? stone->description : std::string_view{};
}

std::int16_t GemGenerator::GetVariationValue()
{
    m_variation = m_random.DieRoll(1, 6);
    m_raise = m_random.DieRoll(1, 6);
    m_cut = m_random.DieRoll(1, 4);
    return checkedNarrow<std::int16_t>(
        variationValue(GemClass, GemBaseValue, m_variation, m_raise, m_cut));
}

int GemGenerator::variationValue(int gemClass, int baseValue, int variation, int raise,
                                 int cut) const
{
    // The factors are held as 32-bit floats, then the products are formed in
    // double: float(1.1) times a base of 10 still rounds to 11, and every
    // table value comes out whole. Halves round to even.
    const float raiseFactor = static_cast<float>(raise * 0.1 + 1.0);
    const float cutFactor = static_cast<float>((10 - cut) * 0.1);
    const double base = baseValue;

    // Variations 2 to 5 scale the base (doubling is exact), 1 and 6 take the
    // value of a neighbouring class; gems and jewels have no class above
    // worth taking, ornamentals none below. Every outcome is worked out and
    // the roll (1 to 6, as a die gives) picks one: a branch on a random roll
    // is mostly mispredicted.
    const double factors[6] = {0.0, 2.0, double{raiseFactor}, double{cutFactor}, 0.5, 0.0};
    const int scaled = static_cast<int>(roundHalfEven(base * factors[variation - 1]));
    const int up = pick(gemClass <= 4, m_catalogue.BaseValueOrNone(gemClass + 1), baseValue + 5000);
    const int down = pick(gemClass >= 2, m_catalogue.BaseValueOrNone(gemClass - 1), baseValue - 5);
    const int outcomes[6] = {up, scaled, scaled, scaled, scaled, down};
    // kNoClass fits no gem value: taking a class that is not there fails as
    // its look-up would.
    return outcomes[variation - 1];
}

void GemGenerator::fillValueTable()
{
    for (int gemClass = 1; gemClass <= GemCatalogue::kClassCount; ++gemClass) {
        // A base that does not fit fails before any of its gems' draws, so
        // its rows are never read.
        const auto base = static_cast<std::int16_t>(m_catalogue.BaseValue(gemClass));
        for (int variation = 1; variation <= 6; ++variation)
            for (int raise = 1; raise <= 6; ++raise)
                for (int cut = 1; cut <= 4; ++cut)
                    m_valueTable[valueIndex(gemClass, variation, raise, cut)] =
                        variationValue(gemClass, base, variation, raise, cut);
    }
    m_tableFilled = m_catalogue.filled();
    m_tableBuilt = true;
}

} // namespace gildmere
