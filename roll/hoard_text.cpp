#include "roll/hoard_text.h"

#include "art/art_objects.h"
#include "engine/range_error.h"
#include "gems/gem_catalogue.h"

namespace gildmere {

std::string_view HoardText::gemLine(const Gem& gem)
{
    const auto& stone = GemCatalogue::StoneOf(gem.GemClass, gem.StoneType);
    m_text.assign(kLineStart)
        .append(stone.name)
        .append(" which is a ")
        .append(stone.description)
        .append(" ")
        .append(GemCatalogue::GemClassName(gem.GemClass))
        .append(" stone worth ");
    return endWithValue(gem.Value);
}

std::string_view HoardText::artLine(const ArtObject& artObject)
{
    m_text.assign(kLineStart).append(ArtKindName(artObject.Kind)).append(" worth ");
    return endWithValue(artObject.Value);
}

std::string_view HoardText::endWithValue(int value)
{
    appendNumber(m_text, value);
    m_text += " gold.";
    return m_text;
}

std::string_view HoardText::fieldText(const Hoard& hoard, TextField field)
{
    std::uint16_t count = 0;
    switch (field) {
    case TextField::CopperLabel:
        count = hoard.Copper;
        break;
    case TextField::SilverLabel:
        count = hoard.Silver;
        break;
    case TextField::GoldLabel:
        count = hoard.Gold;
        break;
    case TextField::PlatinumLabel:
        count = hoard.Platinum;
        break;
    case TextField::GemLabel:
        count = hoard.GemCount;
        break;
    case TextField::ArtLabel:
        count = hoard.ArtCount;
        break;
    case TextField::MagicItemLabel:
        return hoard.MagicItems;
    }
    if (count == 0)
        return " ";
    m_text.clear();
    appendNumber(m_text, count);
    return m_text;
}

void TextOutputs::appendGem(const Gem& gem)
{
    appendLine(LineList::GemsListMemo, m_text.gemLine(gem));
}

void TextOutputs::appendArtObject(const ArtObject& artObject)
{
    appendLine(LineList::ArtListMemo, m_text.artLine(artObject));
}

void TextOutputs::showHoard(const Hoard& hoard)
{
    for (const TextField field : kTextFields)
        setText(field, m_text.fieldText(hoard, field));
}

} // namespace gildmere
