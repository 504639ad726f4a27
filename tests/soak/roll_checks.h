#pragma once

// What every press of "Roll Treasure" must show, whoever drives it: counts
// within their row's dice, one well-formed line per gem and art object, and
// the draws a roll may take. The allowed values are written out here rather
// than taken from the engine's own functions, so a fault there cannot agree
// with itself. Shared by the engine soak and the window soak.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "art/art_objects.h"
#include "engine/hoard.h"
#include "engine/treasure_type_table.h"
#include "gems/gem_catalogue.h"
#include "tests/support/recording_outputs.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

namespace gildmere::soak {

inline constexpr std::string_view kLead = "\u00BB ";
inline constexpr std::string_view kTail = " gold.";

inline const std::array<std::string_view, 6> kClassNames = {
    "ornamental", "semi-precious", "fancy", "precious", "gem", "jewel",
};

// Every value a gem of each class can be worth: next class up, twice the
// base, base raised by 10..60 %, cut by 10..40 %, halved, next class down.
inline const std::array<std::set<int>, 6> kGemValues = {{
    {50, 20, 11, 12, 13, 14, 15, 16, 9, 8, 7, 6, 5},
    {100, 55, 60, 65, 70, 75, 80, 45, 40, 35, 30, 25, 10},
    {500, 200, 110, 120, 130, 140, 150, 160, 90, 80, 70, 60, 50},
    {1000, 550, 600, 650, 700, 750, 800, 450, 400, 350, 300, 250, 100},
    {6000, 2000, 1100, 1200, 1300, 1400, 1500, 1600, 900, 800, 700, 600, 500},
    {10000, 5500, 6000, 6500, 7000, 7500, 8000, 4500, 4000, 3500, 3000, 2500, 1000},
}};

// The art value bands: dice, sides and multiplier of each.
struct Band {
    int dice, sides, multiplier;
};
inline constexpr std::array<Band, 12> kArtBands = {{
    {1, 10, 10},
    {3, 6, 10},
    {1, 6, 100},
    {1, 10, 100},
    {2, 6, 100},
    {3, 6, 100},
    {4, 6, 100},
    {5, 6, 100},
    {1, 4, 1000},
    {1, 6, 1000},
    {2, 4, 1000},
    {2, 6, 1000},
}};

// For each value an art object can have, the fewest and most draws an
// object of that value can have taken: band roll, its dice, kind roll.
inline std::map<int, std::pair<int, int>> artValueDraws()
{
    std::map<int, std::pair<int, int>> draws;
    for (const Band& band : kArtBands)
        for (int sum = band.dice; sum <= band.dice * band.sides; ++sum) {
            const int taken = band.dice + 2;
            auto [it, fresh] = draws.try_emplace(sum * band.multiplier, taken, taken);
            if (!fresh) {
                it->second.first = std::min(it->second.first, taken);
                it->second.second = std::max(it->second.second, taken);
            }
        }
    return draws;
}

inline const std::array<std::string_view, 6> kCountNames = {
    "Copper", "Silver", "Gold", "Platinum", "GemCount", "ArtCount",
};
inline const std::array<std::uint16_t Hoard::*, 6> kCounts = {
    &Hoard::Copper,   &Hoard::Silver,   &Hoard::Gold,
    &Hoard::Platinum, &Hoard::GemCount, &Hoard::ArtCount,
};
inline const std::array<PortionRoll TreasureTypeRow::*, 6> kPortions = {
    &TreasureTypeRow::CopperRoll,   &TreasureTypeRow::SilverRoll, &TreasureTypeRow::GoldRoll,
    &TreasureTypeRow::PlatinumRoll, &TreasureTypeRow::GemRoll,    &TreasureTypeRow::ArtRoll,
};

inline bool consumeFront(std::string_view& text, std::string_view front)
{
    if (!text.starts_with(front))
        return false;
    text.remove_prefix(front.size());
    return true;
}

inline bool consumeBack(std::string_view& text, std::string_view back)
{
    if (!text.ends_with(back))
        return false;
    text.remove_suffix(back.size());
    return true;
}

// Plain decimal digits without sign or leading zero, as the lines write them.
inline bool parseValue(std::string_view text, int& value)
{
    if (text.empty() || text.size() > 5 || text[0] == '0')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

struct Coverage {
    std::set<std::pair<int, int>> gemValues; // class, value
    std::set<std::pair<int, std::size_t>> stones;
    std::set<std::size_t> kinds;
    std::set<int> artValues;
};

class RollChecker {
public:
    RollChecker() : m_artDraws(artValueDraws())
    {
        for (std::size_t t = 0; t < TreasureTypeTable.size(); ++t) {
            const TreasureTypeRow& row = TreasureTypeTable[t];
            // Every test draws once; the most: every portion passes with all
            // its dice, the most gems at five draws and art objects at seven.
            long long most = 7;
            for (auto portion : kPortions)
                if ((row.*portion).Chance > 0)
                    most += (row.*portion).Dice;
            const PortionRoll& gems = row.GemRoll;
            const PortionRoll& art = row.ArtRoll;
            if (gems.Chance > 0)
                most += 5LL * gems.Dice * gems.Sides * gems.Multiplier;
            if (art.Chance > 0)
                most += 7LL * art.Dice * art.Sides * art.Multiplier;
            m_drawRange[t] = {7, most};
            m_magicText[t] = "Yes: " + std::string(MagicItemTexts[row.MagicItemIndex - 1u]);
        }
    }

    // The first problem with one press, or an empty text.
    std::string check(char letter, const Hoard& hoard, const testing::RecordingOutputs& out,
                      std::uint64_t draws)
    {
        const std::size_t t = static_cast<std::size_t>(letter - 'A');
        const TreasureTypeRow& row = TreasureTypeTable[t];

        std::uint64_t expectedDraws = 7;
        for (std::size_t i = 0; i < kCounts.size(); ++i) {
            const PortionRoll& p = row.*kPortions[i];
            const int value = hoard.*kCounts[i];
            auto fault = [&](const std::string& why) {
                return std::string(kCountNames[i]) + " " + std::to_string(value) + why;
            };
            if (value == 0) {
                if (p.Chance >= 100)
                    return fault(", but its chance is 100");
                continue;
            }
            if (p.Chance == 0)
                return fault(", but its chance is 0");
            if (value % p.Multiplier != 0 || value / p.Multiplier < p.Dice ||
                value / p.Multiplier > p.Dice * p.Sides)
                return fault(", outside " + std::to_string(p.Dice) + "d" + std::to_string(p.Sides) +
                             " x " + std::to_string(p.Multiplier));
            expectedDraws += p.Dice;
        }

        for (std::size_t i = 0; i < kCounts.size(); ++i) {
            const int value = hoard.*kCounts[i];
            if (out.texts[i] != (value == 0 ? std::string(" ") : std::to_string(value)))
                return std::string(kCountNames[i]) + " " + std::to_string(value) + " shows as \"" +
                       out.texts[i] + "\"";
        }
        const std::string& magic = m_magicText[t];
        const std::string& shown = out.text(TextField::MagicItemLabel);
        if (shown != hoard.MagicItems || (shown != "No" && shown != magic) ||
            (row.MagicItemChance == 0 && shown != "No") ||
            (row.MagicItemChance >= 100 && shown != magic))
            return "magic items \"" + shown + "\"";

        if (out.gemLines.size() != hoard.GemCount)
            return std::to_string(out.gemLines.size()) + " gem lines for a count of " +
                   std::to_string(hoard.GemCount);
        if (out.artLines.size() != hoard.ArtCount)
            return std::to_string(out.artLines.size()) + " art lines for a count of " +
                   std::to_string(hoard.ArtCount);
        for (const auto& line : out.gemLines)
            if (!checkGemLine(line))
                return "bad gem line \"" + line + "\"";
        expectedDraws += 5u * hoard.GemCount;

        std::uint64_t artLeast = 0, artMost = 0;
        for (const auto& line : out.artLines) {
            int value = 0;
            if (!checkArtLine(line, value))
                return "bad art line \"" + line + "\"";
            artLeast += static_cast<std::uint64_t>(m_artDraws.at(value).first);
            artMost += static_cast<std::uint64_t>(m_artDraws.at(value).second);
        }
        if (draws < expectedDraws + artLeast || draws > expectedDraws + artMost)
            return std::to_string(draws) + " draws, expected " +
                   std::to_string(expectedDraws + artLeast) + ".." +
                   std::to_string(expectedDraws + artMost);
        if (static_cast<long long>(draws) < m_drawRange[t].first ||
            static_cast<long long>(draws) > m_drawRange[t].second)
            return std::to_string(draws) + " draws, outside the type's range";
        return {};
    }

    // What a long run must have met at least once.
    std::string checkCoverage() const
    {
        for (int c = 0; c < 6; ++c) {
            for (int value : kGemValues[static_cast<std::size_t>(c)])
                if (!m_seen.gemValues.contains({c, value}))
                    return "no " + std::string(kClassNames[static_cast<std::size_t>(c)]) +
                           " gem worth " + std::to_string(value);
            for (std::size_t s = 0; s < GemCatalogue::Stones(c + 1).size(); ++s)
                if (!m_seen.stones.contains({c, s}))
                    return "never the stone " + std::string(GemCatalogue::Stones(c + 1)[s].name);
        }
        for (std::size_t k = 0; k < ArtKindTable.size(); ++k)
            if (!m_seen.kinds.contains(k))
                return "never the art kind " + std::string(ArtKindTable[k]);
        for (int value : {10, 12000})
            if (!m_seen.artValues.contains(value))
                return "no art object worth " + std::to_string(value);
        return {};
    }

private:
    bool checkGemLine(std::string_view line)
    {
        if (!consumeFront(line, kLead) || !consumeBack(line, kTail))
            return false;
        const auto worth = line.rfind(" stone worth ");
        if (worth == std::string_view::npos)
            return false;
        int value = 0;
        if (!parseValue(line.substr(worth + 13), value))
            return false;
        line = line.substr(0, worth);
        for (int c = 0; c < 6; ++c) {
            std::string_view head = line;
            const std::string_view name = kClassNames[static_cast<std::size_t>(c)];
            if (!consumeBack(head, name) || !consumeBack(head, " "))
                continue;
            if (!kGemValues[static_cast<std::size_t>(c)].contains(value))
                return false;
            const auto stones = GemCatalogue::Stones(c + 1);
            for (std::size_t s = 0; s < stones.size(); ++s) {
                std::string_view rest = head;
                if (consumeFront(rest, stones[s].name) && consumeFront(rest, " which is a ") &&
                    rest == stones[s].description) {
                    m_seen.gemValues.insert({c, value});
                    m_seen.stones.insert({c, s});
                    return true;
                }
            }
            return false;
        }
        return false;
    }

    bool checkArtLine(std::string_view line, int& value)
    {
        if (!consumeFront(line, kLead) || !consumeBack(line, kTail))
            return false;
        const auto worth = line.rfind(" worth ");
        if (worth == std::string_view::npos || !parseValue(line.substr(worth + 7), value) ||
            !m_artDraws.contains(value))
            return false;
        const std::string_view kind = line.substr(0, worth);
        for (std::size_t k = 0; k < ArtKindTable.size(); ++k)
            if (kind == ArtKindTable[k]) {
                m_seen.kinds.insert(k);
                m_seen.artValues.insert(value);
                return true;
            }
        return false;
    }

    std::map<int, std::pair<int, int>> m_artDraws;
    std::array<std::pair<long long, long long>, 26> m_drawRange{};
    std::array<std::string, 26> m_magicText;
    Coverage m_seen;
};

} // namespace gildmere::soak
