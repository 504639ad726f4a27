// Writes the page's markup and the places of its controls from the window's
// layout, at build time, so the page needs no script to show its window and
// holds no second copy of the layout.
// Run: gildmere-page-writer PAGE.html.in STYLE.css.in PAGE.html STYLE.css

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exports/hoard_html.h"
#include "exports/hoard_split.h"
#include "layout/window_layout.h"
#include "web/companion_texts.h"

namespace gildmere::web {
namespace {

namespace layout = gildmere::layout;
using layout::ControlKind;

std::string escaped(std::string_view text)
{
    std::string out;
    gildmere::AppendHtmlText(out, text);
    return out;
}

const char* fontClass(layout::FontRole role)
{
    switch (role) {
    case layout::FontRole::Window:
        return "font-window";
    case layout::FontRole::Large:
        return "font-large";
    case layout::FontRole::Group:
        return "font-group";
    case layout::FontRole::Side:
        return "font-side";
    }
    return "font-window";
}

const char* alignClass(layout::Align align)
{
    switch (align) {
    case layout::Align::Left:
        return "align-left";
    case layout::Align::Right:
        return "align-right";
    case layout::Align::Centre:
        return "align-centre";
    }
    return "align-left";
}

// A caption with "&" before its access key: the key, and the text with the
// key underlined.
struct AccessCaption {
    char key = 0;
    std::string markup;
};

AccessCaption accessCaption(std::string_view caption)
{
    AccessCaption result;
    const auto amp = caption.find('&');
    if (amp == std::string_view::npos || amp + 1 >= caption.size()) {
        result.markup = escaped(caption);
        return result;
    }
    result.key = caption[amp + 1];
    result.markup = escaped(caption.substr(0, amp)) + "<u>" + escaped(caption.substr(amp + 1, 1)) +
                    "</u>" + escaped(caption.substr(amp + 2));
    return result;
}

// Children in focus order, so that the page's Tab order is its document
// order; controls outside the focus order keep their places among them.
std::vector<const layout::Control*> children(std::string_view parent)
{
    std::vector<const layout::Control*> result;
    for (const layout::Control& control : layout::controls())
        if (control.parent == parent)
            result.push_back(&control);
    std::stable_sort(result.begin(), result.end(), [](const auto* a, const auto* b) {
        return a->tab.value_or(1000) < b->tab.value_or(1000);
    });
    return result;
}

std::string classes(const layout::Control& control, std::string_view kindClass)
{
    std::string result(kindClass);
    result += ' ';
    result += fontClass(control.font);
    result += ' ';
    result += alignClass(control.align);
    return result;
}

bool isFirstInFocus(const layout::Control& control)
{
    const auto order = layout::focusOrder();
    return !order.empty() && order.front() == &control;
}

void writeControl(const layout::Control& control, std::ostream& out, int depth);

void writeChildren(const layout::Control& control, std::ostream& out, int depth)
{
    for (const layout::Control* child : children(control.name))
        writeControl(*child, out, depth + 1);
}

void writeControl(const layout::Control& control, std::ostream& out, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string id = escaped(control.name);
    const std::string label = control.accessibleName.empty()
                                  ? std::string()
                                  : " aria-label=\"" + escaped(control.accessibleName) + "\"";
    switch (control.kind) {
    case ControlKind::Window:
        out << indent << "<div id=\"" << id << "\" class=\"" << classes(control, "window")
            << "\">\n";
        writeChildren(control, out, depth);
        out << indent << "</div>\n";
        break;
    case ControlKind::Panel:
        out << indent << "<div id=\"" << id << "\" class=\"panel\">\n";
        writeChildren(control, out, depth);
        out << indent << "</div>\n";
        break;
    case ControlKind::RadioGroup:
        out << indent << "<fieldset id=\"" << id << "\" class=\"" << classes(control, "group")
            << "\">\n"
            << indent << "  <legend>" << escaped(control.caption) << "</legend>\n";
        // "A" is selected at start and, as the window opens with the focus on
        // the first control in its focus order, has the focus there.
        for (int item = 0; item < layout::kTreasureTypeCount; ++item) {
            const char letter = layout::treasureTypeLetter(item);
            const bool first = item == 0;
            out << indent << "  <label><input type=\"radio\" name=\"" << id << "\" value=\""
                << letter << '"' << (first ? " checked" : "")
                << (first && isFirstInFocus(control) ? " autofocus" : "") << ">" << letter
                << "</label>\n";
        }
        out << indent << "</fieldset>\n";
        break;
    case ControlKind::Caption:
        out << indent << "<span id=\"" << id << "\" class=\"" << classes(control, "caption")
            << "\">" << escaped(control.caption) << "</span>\n";
        break;
    case ControlKind::CountField:
    case ControlKind::TextField:
        // The page announces a whole roll at once; each field on its own
        // would speak seven times a press.
        out << indent << "<output id=\"" << id << "\" class=\""
            << classes(control, control.kind == ControlKind::CountField ? "field" : "field wrap")
            << "\"" << label << " aria-live=\"off\"></output>\n";
        break;
    case ControlKind::TurnedLabel:
        // It repeats what its neighbours say, so a screen reader skips it.
        out << indent << "<span id=\"" << id << "\" class=\"" << classes(control, "turned")
            << "\" aria-hidden=\"true\">" << escaped(control.caption) << "</span>\n";
        break;
    case ControlKind::List:
        out << indent << "<textarea id=\"" << id << "\" class=\"" << classes(control, "list")
            << "\"" << label << " spellcheck=\"false\" autocomplete=\"off\"></textarea>\n";
        break;
    case ControlKind::RollButton: {
        // Disabled until the engine has loaded. Like the window's, it is not
        // in the Tab order; a page must still roll without a pointer, so Alt
        // and the caption's first letter press it (the script's keys.js).
        // No accesskey: a browser would press it a second time.
        const char key = static_cast<char>(control.caption.front() & ~0x20);
        out << indent << "<button id=\"" << id << "\" type=\"button\" class=\""
            << classes(control, "roll") << "\"" << label
            << " tabindex=\"-1\" aria-keyshortcuts=\"Alt+" << key
            << "\" disabled><span class=\"picture\" aria-hidden=\"true\"></span>"
            << escaped(control.caption) << "</button>\n";
        break;
    }
    case ControlKind::CloseButton: {
        const AccessCaption caption = accessCaption(control.caption);
        out << indent << "<button id=\"" << id << "\" type=\"button\" class=\""
            << classes(control, "push") << "\"" << label;
        if (caption.key)
            out << " aria-keyshortcuts=\"Alt+" << static_cast<char>(caption.key & ~0x20) << '"';
        out << "><span class=\"picture\" aria-hidden=\"true\"></span><span>" << caption.markup
            << "</span></button>\n";
        break;
    }
    }
}

// Lengths in units of --u, one window pixel, which the style sheet shrinks
// below a CSS pixel on screens narrower than the window.
std::string units(int pixels)
{
    return pixels == 0 ? "0" : "calc(" + std::to_string(pixels) + "*var(--u))";
}

void writeStyle(std::ostream& out)
{
    for (const layout::FontEntry& font : layout::kFonts) {
        out << '.' << fontClass(font.role) << "{font-size:" << units(font.pixelHeight)
            << ";font-weight:" << (font.bold ? "bold" : "normal");
        if (font.blackText)
            out << ";color:#000";
        out << "}\n";
    }
    for (const layout::Control& control : layout::controls()) {
        const layout::Rect& r = control.bounds;
        out << '#' << control.name << "{";
        if (control.kind != ControlKind::Window)
            out << "left:" << units(r.left) << ";top:" << units(r.top) << ';';
        out << "width:" << units(r.width) << ";height:" << units(r.height) << "}\n";
    }
    // The treasure types run down each column before the next one starts.
    const layout::Control* group = nullptr;
    for (const layout::Control& control : layout::controls())
        if (control.kind == ControlKind::RadioGroup)
            group = &control;
    if (group) {
        out << '#' << group->name << "{grid-template-columns:repeat("
            << layout::kTreasureTypeColumns << ",1fr);grid-template-rows:repeat("
            << layout::kTreasureTypeRows << ",1fr)}\n";
        for (int item = 0; item < layout::kTreasureTypeCount; ++item)
            out << '#' << group->name << ">label:nth-of-type(" << item + 1
                << "){grid-area:" << layout::treasureTypeRow(item) + 1 << '/'
                << layout::treasureTypeColumn(item) + 1 << "}\n";
    }
}

bool readFile(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const char* path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

// Replaces every `marker`; false if there is none.
bool replace(std::string& text, std::string_view marker, const std::string& with)
{
    bool found = false;
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.replace(at, marker.size(), with);
        at += with.size();
        found = true;
    }
    return found;
}

// The words beside the window, each where the page names its key; false,
// with the key, for a key the page names that the table lacks.
bool writeCompanionTexts(std::string& page, std::string& missing)
{
    for (const CompanionText& text : kCompanionTexts)
        replace(page, "@T:" + std::string(text.key) + "@", escaped(text.text));
    if (const auto at = page.find("@T:"); at != std::string::npos) {
        missing = page.substr(at, page.find('@', at + 3) + 1 - at);
        return false;
    }
    return true;
}

std::string splitOptions()
{
    std::string options;
    for (int shares = kMinShares; shares <= kMaxShares; ++shares)
        options += "      <option>" + std::to_string(shares) + "</option>\n";
    return options;
}

// The coins the page pays out in: as rolled, the fewest, then each choice
// of kinds, one kind before two; the value is the choice's bits (PayIn).
std::string payInOptions()
{
    std::vector<unsigned> choices;
    for (unsigned kinds = 1; kinds < kFewestCoins.kinds; ++kinds)
        choices.push_back(kinds);
    std::stable_sort(choices.begin(), choices.end(),
                     [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
    choices.insert(choices.begin(), {kAsRolled.kinds, kFewestCoins.kinds});
    std::string options;
    for (const unsigned kinds : choices) {
        const std::string text = kinds == kAsRolled.kinds ? "as rolled" : PayInText(PayIn{kinds});
        options += "      <option value=\"" + std::to_string(kinds) + "\">" + escaped(text) +
                   "</option>\n";
    }
    return options;
}

std::string exportFormatOptions()
{
    std::string options;
    for (const ExportFormat& format : kExportFormats)
        options += "      <option value=\"" + std::to_string(format.format) +
                   "\" data-extension=\"" + escaped(format.extension) + "\" data-type=\"" +
                   escaped(format.mediaType) + "\">" + escaped(format.caption) + "</option>\n";
    return options;
}

} // namespace
} // namespace gildmere::web

int main(int argc, char** argv)
{
    using namespace gildmere::web;
    if (argc != 5) {
        std::fputs("usage: gildmere-page-writer PAGE.html.in STYLE.css.in PAGE.html STYLE.css\n",
                   stderr);
        return 2;
    }
    std::string page;
    std::string style;
    if (!readFile(argv[1], page) || !readFile(argv[2], style)) {
        std::fputs("gildmere-page-writer: cannot read the templates\n", stderr);
        return 1;
    }
    std::ostringstream window;
    writeControl(gildmere::layout::controls().front(), window, 2);
    std::ostringstream places;
    writeStyle(places);
    if (!replace(page, "@WINDOW@\n", window.str()) ||
        !replace(page, "@TITLE@", escaped(gildmere::layout::kWindowTitle)) ||
        !replace(style, "@LAYOUT@\n", places.str()) ||
        !replace(style, "@CLIENT_WIDTH@", std::to_string(gildmere::layout::kClientWidth)) ||
        !replace(style, "@ROLL_PADDING@", std::to_string(gildmere::layout::kRollButtonPadding)) ||
        !replace(style, "@ROLL_GAP@", std::to_string(gildmere::layout::kRollButtonPictureGap)) ||
        !replace(style, "@PICTURE_SIZE@", std::to_string(gildmere::layout::kButtonPictureSize)) ||
        !replace(style, "@FIELD_INSET@", std::to_string(gildmere::layout::kFieldTextInset)) ||
        !replace(style, "@RADIO_GAP@", std::to_string(gildmere::layout::kRadioLabelGap)) ||
        !replace(style, "@PRESSED_SHIFT@", std::to_string(gildmere::layout::kPressedShift))) {
        std::fputs("gildmere-page-writer: a template lacks one of its markers (@WINDOW@, @TITLE@, "
                   "@LAYOUT@, @CLIENT_WIDTH@, @ROLL_PADDING@, @ROLL_GAP@, @PICTURE_SIZE@, "
                   "@FIELD_INSET@, @RADIO_GAP@, @PRESSED_SHIFT@)\n",
                   stderr);
        return 1;
    }
    std::string missing;
    if (!replace(page, "@SPLIT_OPTIONS@", splitOptions()) ||
        !replace(page, "@PAY_OPTIONS@", payInOptions()) ||
        !replace(page, "@EXPORT_FORMATS@", exportFormatOptions()) ||
        !replace(page, "@NAME_LENGTH@", std::to_string(kMaxNameLength)) ||
        !replace(page, "@HTML_FRAGMENT@", std::to_string(kGildmereHtmlFragment)) ||
        !writeCompanionTexts(page, missing)) {
        std::fprintf(
            stderr, "gildmere-page-writer: the page names %s, which has no text\n",
            missing.empty()
                ? "a list (@SPLIT_OPTIONS@, @PAY_OPTIONS@, @EXPORT_FORMATS@, @NAME_LENGTH@, "
                  "@HTML_FRAGMENT@)"
                : missing.c_str());
        return 1;
    }
    if (!writeFile(argv[3], page) || !writeFile(argv[4], style)) {
        std::fputs("gildmere-page-writer: cannot write the page\n", stderr);
        return 1;
    }
    return 0;
}
