#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/roll_outputs.h"

// The main window described once, as data, for every front end to render
// with its own toolkit: the Qt window, the Windows window and the web page.
// Positions and sizes are in pixels at 96 pixels per inch, relative to the
// client area of the parent; a front end scales them for other densities.
namespace gildmere::layout {

inline constexpr char kWindowTitle[] = "Gildmere";
inline constexpr int kClientWidth = 520;
inline constexpr int kClientHeight = 366;

// The face every font asks for first; front ends without it use a similar
// sans-serif face at the same pixel heights.
inline constexpr std::string_view kFontFace = "Tahoma";

enum class FontRole { Window, Large, Group, Side };

struct FontEntry {
    FontRole role;
    int pixelHeight; // character height, without internal leading
    bool bold;
    bool blackText; // black whatever the system's window-text colour
};

inline constexpr std::array<FontEntry, 4> kFonts{{
    {FontRole::Window, 11, false, false},
    {FontRole::Large, 15, false, false},
    {FontRole::Group, 15, false, true},
    {FontRole::Side, 13, true, false},
}};

constexpr const FontEntry& font(FontRole role)
{
    return kFonts[static_cast<std::size_t>(role)];
}

enum class ControlKind {
    Window,
    Panel,       // two-pixel edge: one pixel sunken outside, one raised inside
    RadioGroup,  // framed, captioned group of radio buttons
    Caption,     // plain static text
    CountField,  // one-pixel sunken edge, button-face background, read-only
    TextField,   // as CountField, wrapped at word boundaries
    TurnedLabel, // text turned 90 degrees counter-clockwise, bottom to top
    List,        // multi-line text with a vertical scroll bar, word-wrapped, editable
    RollButton,  // flat picture button with a hover look; takes no focus
    CloseButton, // push button with a picture and an access key
};

enum class Align { Left, Right, Centre };

// A picture of the window, by the file name it has under pictures/.
enum class Picture { None, Coin, CoinGrey, Close, CoinPile };

struct Rect {
    int left, top, width, height;
};

struct Control {
    std::string_view name; // object name; the web page's element id
    ControlKind kind;
    std::string_view parent; // empty for the window
    Rect bounds;
    // Position among its siblings in the focus order; nullopt: not in it.
    std::optional<int> tab;
    std::string_view caption; // "&" marks the access key
    FontRole font;
    Align align;
    // What a screen reader speaks for it; empty where the caption says it or
    // where it is only decoration (the turned captions repeat their neighbours).
    std::string_view accessibleName;
    std::optional<TextField> showsField; // the roll output it shows, if any
    std::optional<LineList> showsList;
};

// Parents before children, siblings in the order the window creates them.
// clang-format off
inline constexpr Control kControls[] = {
    {"GildmereForm", ControlKind::Window, "", {0, 0, kClientWidth, kClientHeight}, {}, kWindowTitle,
     FontRole::Window, Align::Left, "", {}, {}},
    {"Panel2", ControlKind::Panel, "GildmereForm", {0, 0, 520, 77}, 0, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"TreasureTypeRadioGroup", ControlKind::RadioGroup, "Panel2", {2, 2, 438, 73}, 0,
     "Treasure Types", FontRole::Group, Align::Left, "", {}, {}},
    {"Panel9", ControlKind::Panel, "Panel2", {440, 2, 78, 73}, 1, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"RollButton", ControlKind::RollButton, "Panel9", {6, 6, 65, 61}, {}, "Roll Treasure",
     FontRole::Window, Align::Centre, "", {}, {}},
    {"Panel1", ControlKind::Panel, "GildmereForm", {0, 77, 233, 257}, 1, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"Panel7", ControlKind::Panel, "Panel1", {2, 2, 27, 253}, 0, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"RotateLabel1", ControlKind::TurnedLabel, "Panel7", {4, 106, 16, 43}, {}, "Money",
     FontRole::Side, Align::Left, "", {}, {}},
    {"Label1", ControlKind::Caption, "Panel1", {40, 10, 46, 18}, {}, "Copper", FontRole::Large,
     Align::Left, "", {}, {}},
    {"CopperLabel", ControlKind::CountField, "Panel1", {140, 8, 84, 21}, {}, "", FontRole::Large,
     Align::Right, "Copper", TextField::CopperLabel, {}},
    {"Label2", ControlKind::Caption, "Panel1", {40, 32, 34, 18}, {}, "Silver", FontRole::Large,
     Align::Left, "", {}, {}},
    {"SilverLabel", ControlKind::CountField, "Panel1", {140, 30, 84, 21}, {}, "", FontRole::Large,
     Align::Right, "Silver", TextField::SilverLabel, {}},
    {"Label3", ControlKind::Caption, "Panel1", {40, 54, 57, 18}, {}, "Electrum", FontRole::Large,
     Align::Left, "", {}, {}},
    // No roll writes electrum: the field keeps the empty text it opens with.
    {"ElectrumLabel", ControlKind::CountField, "Panel1", {140, 52, 84, 21}, {}, "",
     FontRole::Large, Align::Right, "Electrum", {}, {}},
    {"Label4", ControlKind::Caption, "Panel1", {40, 76, 29, 18}, {}, "Gold", FontRole::Large,
     Align::Left, "", {}, {}},
    {"GoldLabel", ControlKind::CountField, "Panel1", {140, 74, 84, 21}, {}, "", FontRole::Large,
     Align::Right, "Gold", TextField::GoldLabel, {}},
    {"Label5", ControlKind::Caption, "Panel1", {40, 98, 56, 18}, {}, "Platinum", FontRole::Large,
     Align::Left, "", {}, {}},
    {"PlatinumLabel", ControlKind::CountField, "Panel1", {140, 96, 84, 21}, {}, "",
     FontRole::Large, Align::Right, "Platinum", TextField::PlatinumLabel, {}},
    {"Label6", ControlKind::Caption, "Panel1", {40, 120, 38, 18}, {}, "Gems", FontRole::Large,
     Align::Left, "", {}, {}},
    {"GemLabel", ControlKind::CountField, "Panel1", {140, 118, 84, 21}, {}, "", FontRole::Large,
     Align::Right, "Gems", TextField::GemLabel, {}},
    {"Label7", ControlKind::Caption, "Panel1", {40, 142, 74, 18}, {}, "Art Objects",
     FontRole::Large, Align::Left, "", {}, {}},
    {"ArtLabel", ControlKind::CountField, "Panel1", {140, 140, 84, 21}, {}, "", FontRole::Large,
     Align::Right, "Art Objects", TextField::ArtLabel, {}},
    // Read as two words, as it is shown.
    {"Label8", ControlKind::Caption, "Panel1", {40, 166, 77, 18}, {}, "MagicItems",
     FontRole::Large, Align::Left, "Magic Items", {}, {}},
    {"MagicItemLabel", ControlKind::TextField, "Panel1", {40, 186, 185, 65}, {}, "",
     FontRole::Large, Align::Left, "Magic Items", TextField::MagicItemLabel, {}},
    {"Panel3", ControlKind::Panel, "GildmereForm", {233, 77, 287, 257}, 2, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"Panel5", ControlKind::Panel, "Panel3", {2, 2, 283, 125}, 1, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"Panel6", ControlKind::Panel, "Panel5", {2, 2, 27, 121}, 0, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"RotateLabel2", ControlKind::TurnedLabel, "Panel6", {4, 44, 16, 34}, {}, "Gems",
     FontRole::Side, Align::Centre, "", {}, {}},
    {"GemsListMemo", ControlKind::List, "Panel5", {29, 2, 252, 121}, 1, "", FontRole::Window,
     Align::Left, "Gems", {}, LineList::GemsListMemo},
    {"Panel4", ControlKind::Panel, "Panel3", {2, 127, 283, 128}, 0, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"Panel8", ControlKind::Panel, "Panel4", {2, 2, 27, 124}, 0, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"RotateLabel3", ControlKind::TurnedLabel, "Panel8", {4, 30, 16, 75}, {}, "Art Objects",
     FontRole::Side, Align::Centre, "", {}, {}},
    {"ArtListMemo", ControlKind::List, "Panel4", {29, 2, 252, 124}, 1, "", FontRole::Window,
     Align::Left, "Art Objects", {}, LineList::ArtListMemo},
    {"Panel10", ControlKind::Panel, "GildmereForm", {0, 334, 520, 32}, 3, "", FontRole::Window,
     Align::Left, "", {}, {}},
    {"CloseButton", ControlKind::CloseButton, "Panel10", {440, 4, 75, 25}, 0, "&Close",
     FontRole::Window, Align::Centre, "", {}, {}},
};
// clang-format on

// The treasure-type group: 26 items "A" to "Z" in 13 columns of 2, running
// down each column before the next ("A" above "B"), "A" selected at start.
inline constexpr int kTreasureTypeCount = 26;
inline constexpr int kTreasureTypeColumns = 13;
inline constexpr int kTreasureTypeRows = kTreasureTypeCount / kTreasureTypeColumns;

constexpr char treasureTypeLetter(int item)
{
    return static_cast<char>('A' + item);
}
constexpr int treasureTypeColumn(int item)
{
    return item / kTreasureTypeRows;
}
constexpr int treasureTypeRow(int item)
{
    return item % kTreasureTypeRows;
}

// The space the group's frame and caption take round the buttons, at 96 dpi;
// the buttons share the rest in even cells.
struct Insets {
    int left, top, right, bottom;
};
inline constexpr Insets kTreasureTypeInsets{6, 18, 4, 4};

// The cell of button `item`, relative to the group, at 96 dpi. Cell edges
// are spread over the whole width and height, so the cells fill them.
constexpr Rect treasureTypeCell(const Rect& group, int item)
{
    const Insets& in = kTreasureTypeInsets;
    const int width = group.width - in.left - in.right;
    const int height = group.height - in.top - in.bottom;
    const int column = treasureTypeColumn(item);
    const int row = treasureTypeRow(item);
    const int x0 = in.left + width * column / kTreasureTypeColumns;
    const int x1 = in.left + width * (column + 1) / kTreasureTypeColumns;
    const int y0 = in.top + height * row / kTreasureTypeRows;
    const int y1 = in.top + height * (row + 1) / kTreasureTypeRows;
    return {x0, y0, x1 - x0, y1 - y0};
}

// The pictures each button shows, all of one size.
inline constexpr Picture kRollButtonPicture = Picture::Coin;         // under the pointer
inline constexpr Picture kRollButtonRestPicture = Picture::CoinGrey; // elsewhere
inline constexpr Picture kCloseButtonPicture = Picture::Close;
inline constexpr Picture kWindowIcon = Picture::CoinPile;
inline constexpr int kButtonPictureSize = 16;

// The roll button's face: its picture above its caption, the two centred
// together; the caption wraps at word boundaries within the padding.
inline constexpr int kRollButtonPadding = 3;
inline constexpr int kRollButtonPictureGap = 3;
// Pressed, a button's face moves this far down and right, as its edge sinks.
inline constexpr int kPressedShift = 1;

// A field's text stands this far inside its one-pixel sunken edge.
inline constexpr int kFieldTextInset = 2;

// Between a treasure type's circle and its letter: with the usual gap, in
// thirteen columns a wide letter would touch the next circle.
inline constexpr int kRadioLabelGap = 3;

constexpr std::span<const Control> controls()
{
    return kControls;
}

// The control named `name`; nullptr if there is none.
const Control* find(std::string_view name);

// Whether the control takes the keyboard focus (the group through its buttons).
constexpr bool takesFocus(ControlKind kind)
{
    return kind == ControlKind::RadioGroup || kind == ControlKind::List ||
           kind == ControlKind::CloseButton;
}

// The controls that take the keyboard focus, in Tab order: a depth-first walk
// of the tree, siblings by their tab positions.
std::span<const Control* const> focusOrder();

// The client-area rectangle of `control`, its parents' offsets added.
Rect windowBounds(const Control& control);

} // namespace gildmere::layout
