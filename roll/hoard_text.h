#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include "engine/hoard.h"
#include "engine/roll_outputs.h"

namespace gildmere {

// Every line of both lists begins with these: U+00BB and a space.
inline constexpr std::string_view kLineStart = "\u00BB ";

// The one writer of whole numbers, for every line, field, report and export:
// decimal digits, a minus sign if negative, no fill or separators.
template <std::integral Integer>
void AppendNumber(std::string& out, Integer value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

template <std::integral Integer>
std::string NumberText(Integer value)
{
    std::string text;
    AppendNumber(text, value);
    return text;
}

// The one place where a roll's values become the texts that every front end
// shows and every report writes. Each view it returns stays valid until the
// next call on the same formatter.
class HoardText {
public:
    // "» Garnet which is a deep red to violet crystal precious stone worth
    // 1000 gold."; the article is "a" whatever follows it.
    std::string_view gemLine(const Gem& gem);
    // "» Crown worth 700 gold."
    std::string_view artLine(const ArtObject& artObject);
    // A count in decimal, except that 0 shows as a single space so that an
    // empty portion leaves its field blank; the magic items as rolled.
    std::string_view fieldText(const Hoard& hoard, TextField field);

private:
    std::string_view endWithValue(int value);

    std::string m_text;
};

// Outputs that show the roll as text, as a window does: the lines and field
// texts come from the formatter, in the order the values arrive.
class TextOutputs : public RollOutputs {
public:
    virtual void appendLine(LineList list, std::string_view line) = 0;
    virtual void setText(TextField field, std::string_view text) = 0;

    void appendGem(const Gem& gem) final;
    void appendArtObject(const ArtObject& artObject) final;
    void showHoard(const Hoard& hoard) final;

private:
    HoardText m_text;
};

} // namespace gildmere
