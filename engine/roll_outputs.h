#pragma once

#include <string_view>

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

// What a roll writes to: the window, the batch command and the tests each
// hold the outputs their own way. Texts are UTF-8.
class RollOutputs {
public:
    virtual ~RollOutputs() = default;
    // Outputs that keep no text (a summary, which reads the hoard) say so:
    // the roll then makes the same draws and the same values, and builds no
    // line and no field text.
    virtual bool keepsText() const { return true; }
    virtual void removeAllLines(LineList list) = 0;
    virtual void appendLine(LineList list, std::string_view line) = 0;
    virtual void setText(TextField field, std::string_view text) = 0;
};

} // namespace gildmere
