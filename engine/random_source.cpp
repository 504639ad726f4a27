#include "engine/random_source.h"

#include "engine/range_error.h"

namespace gildmere {

std::int16_t RandomSource::DieRoll(int count, int sides)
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

bool RandomSource::RollPercent(int chance)
{
    const auto chance8 = checkedNarrow<std::int8_t>(chance);
    const auto roll = checkedNarrow<std::int8_t>(DieRoll(1, 100));
    return roll <= chance8;
}

} // namespace gildmere
