#pragma once

#include <string>
#include <string_view>

#include "exports/hoard_exports.h"

namespace gildmere {

// Hoards as HTML, for a browser, a rich-text editor's paste and a virtual
// tabletop's journal. Rich editors and journals keep only plain elements,
// so only those are written: headings, paragraphs, lists, links, strong
// text, and tables whose one tbody holds their header row too (one such
// journal mishandles thead). No style attribute, no script, no handler.

// `text` with &, <, >, " and ' as character references, so that no name
// can become markup.
void AppendHtmlText(std::string& out, std::string_view text);

// One hoard: its heading (number, type, name), a table of its coins, the
// counts and magic items, the gem and art lines one list item each under
// headings with their worth, the worth line, the coins' weight, the replay
// link and last, where given, the split with a table of the shares.
void AppendHtmlHoard(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                     std::string_view site, const HoardSplit* split = nullptr,
                     PayIn pay = kAsRolled);

// The same hoard without its heading, under a title of its own: a journal
// page's.
void AppendHtmlHoardBody(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                         std::string_view site, const HoardSplit* split = nullptr,
                         PayIn pay = kAsRolled);

// An evening's level-1 heading (EveningHeading), and its total after its
// hoards.
void AppendHtmlEveningHeading(std::string& out, std::string_view heading);
void AppendHtmlEveningTotal(std::string& out, const EveningTotal& total);

// A standalone HTML5 document around the parts above: UTF-8, a title, a
// small inline stylesheet that prints well too, and no script.
void AppendHtmlDocumentStart(std::string& out, std::string_view title);
void AppendHtmlDocumentEnd(std::string& out);

} // namespace gildmere
