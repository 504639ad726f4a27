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
    AppendNumber(m_text, value);
    m_text += " gold.";
    return m_text;
}

std::string_view HoardText::fieldText(const Hoard& hoard, TextField field)
{
    if (field == TextField::MagicItemLabel)
        return hoard.MagicItems;
    // The count each field shows, in the order of the fields.
    constexpr std::uint16_t Hoard::*kCounts[] = {&Hoard::Copper,   &Hoard::Silver,
                                                 &Hoard::Gold,     &Hoard::Platinum,
                                                 &Hoard::GemCount, &Hoard::ArtCount};
    const std::uint16_t count = hoard.*kCounts[static_cast<std::size_t>(field)];
    if (count == 0)
        return " ";
    m_text.clear();
    AppendNumber(m_text, count);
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
