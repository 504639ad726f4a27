#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/roll_trace.h"

namespace gildmere::testing {

// Keeps every hook of a roll as plain values, so a test can work out from the
// dice what the roll should have shown and drawn.
class RecordingTrace : public RollTrace {
public:
    struct Portion {
        std::string name;
        int chance = 0, roll = 0;
        bool passed = false;
        int dice = 0, sides = 0, multiplier = 0, value = 0;
        std::vector<std::uint8_t> faces;
    };
    struct Gem {
        int classRoll, gemClass, stones;
        std::uint32_t stoneDraw;
        int variation, raise, cut, value;
    };
    struct ArtObject {
        int bandRoll, dice, sides, multiplier, value, kindRoll;
        std::vector<std::uint8_t> faces;
    };

    void clear()
    {
        portions.clear();
        gems.clear();
        artObjects.clear();
    }

    void chanceTest(std::string_view portion, int chance, int roll, bool passed) override
    {
        portions.push_back({std::string(portion), chance, roll, passed, 0, 0, 0, 0, {}});
    }
    void portionDice(std::string_view, int dice, int sides, std::span<const std::uint8_t> faces,
                     int multiplier, int value) override
    {
        Portion& p = portions.back();
        p.dice = dice;
        p.sides = sides;
        p.multiplier = multiplier;
        p.value = value;
        p.faces.assign(faces.begin(), faces.end());
    }
    void gem(const GemDice& dice, const gildmere::Gem& gem) override
    {
        gems.push_back({dice.classRoll, gem.GemClass, dice.stones, dice.stoneDraw, dice.variation,
                        dice.raise, dice.cut, gem.Value});
    }
    void artObject(int bandRoll, int dice, int sides, std::span<const std::uint8_t> faces,
                   int multiplier, const gildmere::ArtObject& artObject) override
    {
        artObjects.push_back({bandRoll, dice, sides, multiplier, artObject.Value, artObject.Kind,
                              std::vector<std::uint8_t>(faces.begin(), faces.end())});
    }

    std::vector<Portion> portions;
    std::vector<Gem> gems;
    std::vector<ArtObject> artObjects;
};

} // namespace gildmere::testing
