#pragma once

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
        RandomState = RandomState * kMultiplier + 1u;
        ++m_draws;
        return static_cast<std::uint32_t>((std::uint64_t{n} * RandomState) >> 32);
    }

    // The sum of `count` dice of `sides` sides, one draw per die. A face of 0
    // counts as 1, so 1 comes up twice as often as any other face. count and
    // sides are 16-bit signed values; count must fit 0..255, sides + 1 must
    // fit 16 bits signed, each face 0..255 and the sum 16 bits signed, or
    // RangeError (the first two before any draw). Defined here so that the
    // callers' constant dice fold their checks away: a press makes dozens.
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
            // Without a branch: a 0 comes up once in sides + 1 draws, too
            // often for a branch on it to be predicted.
            face = static_cast<std::uint8_t>(face + (face == 0));
            if (m_logFaces) [[unlikely]]
                m_faces.push_back(face);
            sum = static_cast<std::uint16_t>(sum + face);
        }
        return checkedNarrow<std::int16_t>(sum);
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

    std::uint32_t state() const { return RandomState; }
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
    std::uint32_t RandomState;
    std::uint64_t m_draws = 0;
    bool m_logFaces = false;
    std::vector<std::uint8_t> m_faces;
};

} // namespace gildmere
