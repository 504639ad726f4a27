#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/range_error.h"

namespace gildmere {

// The one random source of a window or a batch run: a 32-bit linear
// congruential generator that starts from the same state every time and is
// never reseeded, so the same presses give the same treasure in every run.
// The number and order of draws are behaviour: each operation states its own.
class RandomSource {
public:
    static constexpr std::uint32_t kMultiplier = 0x08088405u;

    explicit RandomSource(std::uint32_t state = 0) : RandomState(state) {}

    // Exactly one draw: the state advances first, and the advanced state
    // gives floor(n * state / 2^32), a value in 0..n-1 (0 when n is 0).
    std::uint32_t RandomBelow(std::uint32_t n)
    {
        RandomState = jump(RandomState, 1);
        ++m_draws;
        return BelowFrom(RandomState, n);
    }

    // The sum of `count` dice of `sides` sides, one draw per die. A face of 0
    // counts as 1, so 1 comes up twice as often as any other face. count and
    // sides are 16-bit signed values; count must fit 0..255, sides + 1 must
    // fit 16 bits signed, each face 0..255 and the sum 16 bits signed, or
    // RangeError (the first two before any draw). Defined here so the callers'
    // constant dice fold their checks away: a press makes dozens of rolls.
    std::int16_t DieRoll(int count, int sides)
    {
        // Both arguments are 16-bit signed parameters, so anything wider fails
        // on the way in, before any draw.
        const auto sides16 = checkedNarrow<std::int16_t>(sides);
        const auto count16 = checkedNarrow<std::int16_t>(count);
        const auto drawRange = checkedNarrow<std::int16_t>(sides16 + 1);
        const auto repeats = checkedNarrow<std::uint8_t>(count16);

        // The draw range is read as unsigned, so a negative one asks for a huge
        // range whose faces then fail the face check below.
        const auto n = static_cast<std::uint32_t>(static_cast<std::int32_t>(drawRange));
        std::uint16_t sum = 0; // cannot overflow: at most 255 faces of at most 255
        for (unsigned i = 0; i < repeats; ++i) {
            auto face = checkedNarrow<std::uint8_t>(RandomBelow(n));
            if (face == 0)
                face = 1;
            if (m_logFaces)
                m_faces.push_back(face);
            sum = static_cast<std::uint16_t>(sum + face);
        }
        return checkedNarrow<std::int16_t>(sum);
    }

    // The same draws and the same sum as DieRoll(count, sides), for 1 <= count
    // <= MaxCount and 1 <= sides <= 254, which the caller's table guarantees,
    // without a branch on count: the dice up to MaxCount are all worked out
    // from the state at once, those past count are dropped, and the state
    // jumps count steps ahead. A count the branch predictor cannot guess then
    // costs a few multiplications instead of a pipeline flush.
    template <unsigned MaxCount>
        requires(MaxCount >= 1 && MaxCount <= 8)
    std::int16_t DieRollUpTo(unsigned count, unsigned sides)
    {
        if (m_logFaces)
            return DieRoll(static_cast<int>(count), static_cast<int>(sides));
        const std::uint32_t start = RandomState;
        RandomState = jump(start, count);
        m_draws += count;
        return static_cast<std::int16_t>(diceAfter<MaxCount>(start, count, sides));
    }

    // RollPercent(chance), then DieRoll(count, sides) only if it passed: the
    // sum, or 0 if it failed. The same draws, with the bounds of DieRollUpTo
    // and chance already 8 bits signed, and no branch on the random test.
    template <unsigned MaxCount>
        requires(MaxCount >= 1 && MaxCount <= 8)
    std::int16_t DieRollUpToIfPercent(int chance, unsigned count, unsigned sides)
    {
        if (m_logFaces)
            return RollPercent(chance)
                       ? DieRoll(static_cast<int>(count), static_cast<int>(sides))
                       : std::int16_t{0};
        const std::uint32_t tested = jump(RandomState, 1);
        const unsigned passed = 0u - static_cast<unsigned>(DieFrom(tested, 100) <= chance);
        const unsigned rolled = count & passed;
        RandomState = jump(tested, rolled);
        m_draws += 1u + rolled;
        return static_cast<std::int16_t>(diceAfter<MaxCount>(tested, count, sides) & passed);
    }

    // A percentile test with exactly one draw: true when DieRoll(1, 100) is
    // at most `chance`. chance must fit 8 bits signed, or RangeError before
    // the draw.
    bool RollPercent(int chance)
    {
        const auto chance8 = checkedNarrow<std::int8_t>(chance);
        const auto roll = checkedNarrow<std::int8_t>(DieRoll(1, 100));
        return roll <= chance8;
    }

    // For rolls whose number of draws is fixed: the states that the next
    // Count draws leave, in order, with the source moved past all of them.
    // Worked out from the state at once, so the rolls need not wait for each
    // other; read each with BelowFrom or DieFrom.
    template <unsigned Count>
        requires(Count >= 1 && Count <= 8)
    std::array<std::uint32_t, Count> TakeStates()
    {
        std::array<std::uint32_t, Count> states;
        for (unsigned i = 0; i < Count; ++i)
            states[i] = jump(RandomState, i + 1);
        RandomState = states[Count - 1];
        m_draws += Count;
        return states;
    }
    // What RandomBelow(n) gave for the draw that left `state`.
    static std::uint32_t BelowFrom(std::uint32_t state, std::uint32_t n)
    {
        return static_cast<std::uint32_t>((std::uint64_t{n} * state) >> 32);
    }
    // What DieRoll(1, sides) gave for that draw, for 1 <= sides <= 254.
    static std::uint8_t DieFrom(std::uint32_t state, unsigned sides)
    {
        const auto face = BelowFrom(state, sides + 1u);
        return static_cast<std::uint8_t>(face + (face == 0));
    }

    std::uint32_t state() const { return RandomState; }
    bool logsFaces() const { return m_logFaces; }
    // Draws made since construction; lets tests and traces count them.
    std::uint64_t draws() const { return m_draws; }

    // While on, every DieRoll appends its faces (as counted) to a log that a
    // trace reads. The draws are the same either way.
    void setFaceLogging(bool on)
    {
        m_logFaces = on;
        m_faces.clear();
    }
    const std::vector<std::uint8_t>& loggedFaces() const { return m_faces; }
    void clearFaceLog() { m_faces.clear(); }

private:
    // Stepping k times multiplies the state by kMultiplier^k and adds
    // 1 + kMultiplier + ... + kMultiplier^(k-1), all modulo 2^32.
    struct Jump {
        std::uint32_t multiplier, increment;
    };
    static constexpr std::array<Jump, 9> kJumps = [] {
        std::array<Jump, 9> jumps{};
        jumps[0] = {1u, 0u};
        for (std::size_t k = 1; k < jumps.size(); ++k)
            jumps[k] = {jumps[k - 1].multiplier * kMultiplier,
                        jumps[k - 1].increment * kMultiplier + 1u};
        return jumps;
    }();

    static std::uint32_t jump(std::uint32_t state, unsigned steps)
    {
        return state * kJumps[steps].multiplier + kJumps[steps].increment;
    }

    // The sum of the first `count` of MaxCount dice drawn after `start`.
    template <unsigned MaxCount>
    static unsigned diceAfter(std::uint32_t start, unsigned count, unsigned sides)
    {
        unsigned sum = 0;
        for (unsigned i = 1; i <= MaxCount; ++i)
            sum += DieFrom(jump(start, i), sides) & (0u - static_cast<unsigned>(i <= count));
        return sum;
    }

    std::uint32_t RandomState;
    std::uint64_t m_draws = 0;
    bool m_logFaces = false;
    std::vector<std::uint8_t> m_faces;
};

} // namespace gildmere
