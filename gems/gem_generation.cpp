#include "gems/gem_generation.h"

#include <array>

#include "engine/random_source.h"
#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "engine/roll_trace.h"
#include "gems/gem_catalogue.h"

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

void GemGenerator::GetGems(std::uint16_t gemCount, RollOutputs& outputs, RollTrace* trace)
{
    const auto count = checkedNarrow<std::uint8_t>(gemCount);
    for (unsigned i = 0; i < count; ++i) {
        const auto roll = static_cast<std::uint8_t>(m_random.DieRoll(1, 100));
        ConsultGemTable(roll);
        GemBaseValue = checkedNarrow<std::int16_t>(GetBaseValue());
        DetermineStoneType();
        GemValue = GetVariationValue();
        const Gem gem{GemClass, StoneType, GemValue};
        outputs.appendGem(gem);
        if (trace)
            trace->gem(roll, static_cast<std::uint32_t>(GemCatalogue::stoneCount(GemClass)) + 1u,
                       m_stoneDraw, m_variation, m_raise, m_cut, gem);
    }
}

void GemGenerator::ConsultGemTable(std::uint8_t Roll)
{
    if (const auto gemClass = kGemClassByRoll[Roll]; gemClass != 0)
        GemClass = gemClass;
}

std::uint16_t GemGenerator::GetBaseValue() const
{
    return GemCatalogue::BaseValue(GemClass);
}

std::string_view GemGenerator::GetGemClass() const
{
    return GemCatalogue::GemClassName(GemClass);
}

void GemGenerator::DetermineStoneType()
{
    const auto stones = static_cast<std::uint32_t>(GemCatalogue::stoneCount(GemClass));
    m_stoneDraw = m_random.RandomBelow(stones + 1);
    StoneType = static_cast<std::uint8_t>(m_stoneDraw + (m_stoneDraw == 0));
}

std::string_view GemGenerator::GetStoneName() const
{
    return GemCatalogue::StoneOf(GemClass, StoneType).name;
}

std::string_view GemGenerator::GetStoneDescription() const
{
    return GemCatalogue::StoneOf(GemClass, StoneType).description;
}

std::int16_t GemGenerator::GetVariationValue()
{
    m_variation = m_random.DieRoll(1, 6);
    m_raise = m_random.DieRoll(1, 6);
    m_cut = m_random.DieRoll(1, 4);

    // The factors are held as 32-bit floats, then the products are formed in
    // double: float(1.1) times a base of 10 still rounds to 11, and every
    // value comes out whole. Every outcome is worked out and the variation
    // roll picks one: a branch on a random roll is mostly mispredicted.
    const double factors[6] = {0.0,
                               2.0,
                               double{static_cast<float>(m_raise * 0.1 + 1.0)},
                               double{static_cast<float>((10 - m_cut) * 0.1)},
                               0.5,
                               0.0};
    const int scaled = static_cast<int>(roundHalfEven(GemBaseValue * factors[m_variation - 1]));
    // Gems and jewels have no class above worth taking, ornamentals none
    // below. kNoClass fits no gem value: taking a class that is not there
    // fails as its look-up would.
    const int up =
        pick(GemClass <= 4, GemCatalogue::BaseValueOrNone(GemClass + 1), GemBaseValue + 5000);
    const int down =
        pick(GemClass >= 2, GemCatalogue::BaseValueOrNone(GemClass - 1), GemBaseValue - 5);
    const int outcomes[6] = {up, scaled, scaled, scaled, scaled, down};
    return checkedNarrow<std::int16_t>(outcomes[m_variation - 1]);
}

} // namespace gildmere
