#include "exports/hoard_html.h"

#include "art/art_objects.h"
#include "exports/hoard_split.h"
#include "roll/hoard_text.h"

namespace gildmere {
namespace {

// <tag>text</tag>, the text escaped.
void appendElement(std::string& out, std::string_view tag, std::string_view text)
{
    out.append("<").append(tag).append(">");
    AppendHtmlText(out, text);
    out.append("</").append(tag).append(">");
}

void appendRow(std::string& out, std::string_view cell,
               std::initializer_list<std::string_view> texts)
{
    out += "<tr>";
    for (const std::string_view text : texts)
        appendElement(out, cell, text);
    out += "</tr>\n";
}

void appendLines(std::string& out, const std::vector<Gem>& gems,
                 const std::vector<ArtObject>& artObjects)
{
    HoardText text;
    out += "<ul>\n";
    for (const Gem& gem : gems) {
        appendElement(out, "li", ListItem(text.gemLine(gem)));
        out += '\n';
    }
    for (const ArtObject& artObject : artObjects) {
        appendElement(out, "li", ListItem(text.artLine(artObject)));
        out += '\n';
    }
    out += "</ul>\n";
}

void appendSplit(std::string& out, const HoardSplit& split)
{
    appendElement(out, "h3", SplitHeading(split));
    out += "\n<ul>\n";
    for (const std::string& line : {CoinsEachLine(split), CoinsLeftLine(split)}) {
        appendElement(out, "li", line);
        out += '\n';
    }
    out += "</ul>\n<table><tbody>\n";
    appendRow(out, "th", {"Share", "Worth in gold", "Gems and art objects"});
    for (std::size_t i = 0; i < split.shares.size(); ++i) {
        const Share& share = split.shares[i];
        out += "<tr>";
        appendElement(out, "td", "Share " + NumberText(i + 1));
        appendElement(out, "td", GoldText(share.worthCopper));
        if (share.gems.empty() && share.artObjects.empty()) {
            appendElement(out, "td", "coins only");
        } else {
            out += "<td>\n";
            appendLines(out, share.gems, share.artObjects);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
}

} // namespace

void AppendHtmlText(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
}

void AppendHtmlHoard(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                     std::string_view site, const HoardSplit* split, PayIn pay)
{
    appendElement(out, "h2", HoardHeading(record));
    out += '\n';
    AppendHtmlHoardBody(out, record, rolled, site, split, pay);
}

void AppendHtmlHoardBody(std::string& out, const HoardRecord& record, const RolledHoard& rolled,
                         std::string_view site, const HoardSplit* split, PayIn pay)
{
    const Hoard& hoard = rolled.hoard;
    const HoardWorth worth = WorthOf(rolled);

    if (CoinCount(hoard) > 0) {
        out += "<table><tbody>\n";
        appendRow(out, "th", {"Coins", "Count", "Worth in gold"});
        for (const CoinKind& coin : kCoinKinds) {
            if (const std::uint16_t coins = hoard.*coin.count; coins != 0)
                appendRow(out, "td",
                          {coin.name, NumberText(coins),
                           GoldText(std::int64_t{coins} * coin.copperEach)});
        }
        out += "</tbody></table>\n";
    }
    out += "<ul>\n";
    appendElement(out, "li", "Gems: " + NumberText(hoard.GemCount));
    out += '\n';
    appendElement(out, "li", "Art objects: " + NumberText(hoard.ArtCount));
    out += '\n';
    appendElement(out, "li", "Magic items: " + hoard.MagicItems);
    out += "\n</ul>\n";

    if (!rolled.gems.empty()) {
        appendElement(out, "h3", "Gems, worth " + GoldText(100 * worth.gems) + " gold");
        out += '\n';
        appendLines(out, rolled.gems, {});
    }
    if (!rolled.artObjects.empty()) {
        appendElement(out, "h3",
                      "Art objects, worth " + GoldText(100 * worth.artObjects) + " gold");
        out += '\n';
        appendLines(out, {}, rolled.artObjects);
    }
    out += "<p><strong>";
    AppendHtmlText(out, WorthLine(worth));
    out += "</strong></p>\n";
    appendElement(out, "p", CoinWeightLine(hoard));
    if (!pay.asRolled()) {
        out += '\n';
        appendElement(out, "p", PaidLine(hoard, pay));
    }
    out += "\n<p><a href=\"";
    AppendHtmlText(out,
                   ReplayLink(site, record.seed, record.letter, split ? SharesOf(*split) : 0, pay));
    out += "\">Roll this hoard again</a></p>\n";
    if (split)
        appendSplit(out, *split);
}

void AppendHtmlEveningHeading(std::string& out, std::string_view heading)
{
    appendElement(out, "h1", heading);
    out += '\n';
}

void AppendHtmlEveningTotal(std::string& out, const EveningTotal& total)
{
    out += "<p><strong>";
    AppendHtmlText(out, EveningTotalLine(total));
    out += "</strong></p>\n";
}

void AppendHtmlDocumentStart(std::string& out, std::string_view title)
{
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    appendElement(out, "title", title);
    out += "\n<style>\n"
           "body{font-family:system-ui,sans-serif;line-height:1.4;max-width:48em;"
           "margin:1em auto;padding:0 1em;color:#1a1a1a;background:#fff}\n"
           "table{border-collapse:collapse;margin:.5em 0}\n"
           "th,td{border:1px solid #888;padding:.2em .6em;text-align:left;vertical-align:top}\n"
           "td ul{margin:0;padding-left:1.2em}\n"
           "td:first-child{white-space:nowrap}\n"
           "section{break-inside:avoid-page;margin-bottom:1.5em}\n"
           "a{color:#0b4f9c}\n"
           "</style>\n</head>\n<body>\n";
}

void AppendHtmlDocumentEnd(std::string& out)
{
    out += "</body>\n</html>\n";
}

} // namespace gildmere
