#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/range_error.h"

namespace gildmere {

// Dice as they fell: each face as it counts, and their sum.
struct RolledDice {
    std::int16_t sum = 0;
    std::uint8_t count = 0;
    std::array<std::uint8_t, 255> faces; // the first `count` are set

    std::span<const std::uint8_t> shown() const { return {faces.data(), count}; }
};

// A percentile test as it fell.
struct RolledChance {
    std::int8_t roll = 0;
    bool passed = false;
};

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
        RandomState = RandomState * kMultiplier + 1u;
        ++m_draws;
        return static_cast<std::uint32_t>((std::uint64_t{n} * RandomState) >> 32);
    }

    // `count` dice of `sides` sides, one draw per die: their sum. A face of 0
    // counts as 1, so 1 comes up twice as often as any other face. count and
    // sides are 16-bit signed values; count must fit 0..255, sides + 1 must
    // fit 16 bits signed, each face 0..255 and the sum 16 bits signed, or
    // RangeError (the first two before any draw).
    std::int16_t DieRoll(int count, int sides)
    {
        return rollFaces(count, sides, [](std::uint8_t) {});
    }

    // The same dice, with each face as it counts, for whatever shows them.
    RolledDice RollDice(int count, int sides)
    {
        RolledDice dice;
        dice.sum = rollFaces(count, sides,
                             [&dice](std::uint8_t face) { dice.faces[dice.count++] = face; });
        return dice;
    }

    // A percentile test with exactly one draw: passed when DieRoll(1, 100) is
    // at most `chance`. chance must fit 8 bits signed, or RangeError before
    // the draw.
    RolledChance RollPercent(int chance)
    {
        const auto chance8 = CheckedNarrow<std::int8_t>(chance);
        const auto roll = CheckedNarrow<std::int8_t>(DieRoll(1, 100));
        return {roll, roll <= chance8};
    }

    std::uint32_t state() const { return RandomState; }
    // Draws made since construction; lets tests count them.
    std::uint64_t draws() const { return m_draws; }

private:
    // DieRoll's rule, handing each face as it counts to `onFace`.
    template <typename OnFace>
    std::int16_t rollFaces(int count, int sides, OnFace onFace)
    {
        // Both arguments are 16-bit signed parameters, so anything wider fails
        // on the way in, before any draw.
        const auto sides16 = CheckedNarrow<std::int16_t>(sides);
        const auto count16 = CheckedNarrow<std::int16_t>(count);
        const auto drawRange = CheckedNarrow<std::int16_t>(sides16 + 1);
        const auto repeats = CheckedNarrow<std::uint8_t>(count16);

        // The draw range is read as unsigned, so a negative one asks for a huge
        // range whose faces then fail the face check below.
        const auto n = static_cast<std::uint32_t>(static_cast<std::int32_t>(drawRange));
        std::uint16_t sum = 0; // cannot overflow: at most 255 faces of at most 255
        for (unsigned i = 0; i < repeats; ++i) {
            auto face = CheckedNarrow<std::uint8_t>(RandomBelow(n));
            if (face == 0)
                face = 1;
            onFace(face);
            sum = static_cast<std::uint16_t>(sum + face);
        }
        return CheckedNarrow<std::int16_t>(sum);
    }

    std::uint32_t RandomState;
    std::uint64_t m_draws = 0;
};

} // namespace gildmere
