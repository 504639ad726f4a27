#pragma once

#include <cstddef>

#include "engine/hoard.h"

namespace gildmere {

// The roll's nine outputs, named after the window controls that show them.
enum class LineList { GemsListMemo, ArtListMemo };
enum class TextField {
    CopperLabel,
    SilverLabel,
    GoldLabel,
    PlatinumLabel,
    GemLabel,
    ArtLabel,
    MagicItemLabel,
};
inline constexpr std::size_t kLineListCount = static_cast<std::size_t>(LineList::ArtListMemo) + 1;
inline constexpr std::size_t kTextFieldCount =
    static_cast<std::size_t>(TextField::MagicItemLabel) + 1;
inline constexpr TextField kTextFields[kTextFieldCount] = {
    TextField::CopperLabel,    TextField::SilverLabel, TextField::GoldLabel,
    TextField::PlatinumLabel,  TextField::GemLabel,    TextField::ArtLabel,
    TextField::MagicItemLabel,
};

// What a roll hands out, as values, in the order it rolls them: the lists
// are emptied, each gem and art object arrives as soon as it is rolled, and
// the hoard comes last, once the whole roll went through. A roll that fails
// part-way has handed out what it rolled before the failure and no hoard.
class RollOutputs {
public:
    virtual ~RollOutputs() = default;
    virtual void removeAllLines(LineList list) = 0;
    virtual void appendGem(const Gem& gem) = 0;
    virtual void appendArtObject(const ArtObject& artObject) = 0;
    virtual void showHoard(const Hoard& hoard) = 0;
};

} // namespace gildmere
