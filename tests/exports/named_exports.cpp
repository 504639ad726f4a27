// Writes one export of a few small hoards, each named by the next name of a
// JSON array read from stdin, so that a check can hand the names it likes
// (NULs and escapes too) to the tools that open the exports. `evenings`
// gives each name to an evening of one hoard instead, as its title, in the
// Markdown; `html` and `foundry` write an HTML document and a Foundry VTT
// journal entry, a hoard and then an evening per name. The evenings are
// numbered from 1, as the log numbers them.
//   named_exports markdown|csv|json|evenings|html|foundry < names.json
#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "exports/hoard_exports.h"

int main(int argc, char** argv)
{
    const std::string_view format = argc == 2 ? argv[1] : "";
    if (format != "markdown" && format != "csv" && format != "json" && format != "evenings" &&
        format != "html" && format != "foundry") {
        std::cerr << "usage: named_exports markdown|csv|json|evenings|html|foundry < names.json\n";
        return 2;
    }
    const std::string input(std::istreambuf_iterator<char>(std::cin), {});
    const auto names = nlohmann::json::parse(input).get<std::vector<std::string>>();
    // 5 silver, 3 gold and a gem of 10: worth 13.50 gold, or 1350 copper.
    gildmere::RolledHoard rolled;
    rolled.hoard = {0, 5, 3, 0, 1, 0, "No"};
    rolled.gems = {{1, 1, 10}};
    std::string text = format == "csv" ? std::string(gildmere::kCsvHeader) : "";
    gildmere::JsonLines json;
    gildmere::HoardRecord record;
    if (format == "html" || format == "foundry") {
        gildmere::HoardExport hoards(format == "html"
                                         ? gildmere::HoardExport::Format::Html
                                         : gildmere::HoardExport::Format::FoundryJournal,
                                     gildmere::kSiteAddress);
        for (const std::string& name : names) {
            ++record.number;
            record.name = name;
            hoards.add(record, rolled);
        }
        record.name.clear();
        std::uint64_t evening = 0;
        for (const std::string& name : names) {
            hoards.beginEvening(name, "2026-12-13", ++evening);
            ++record.number;
            hoards.add(record, rolled);
        }
        hoards.finish();
        std::cout << hoards.text() << std::flush;
        return std::cout ? 0 : 1;
    }
    if (format == "evenings") {
        gildmere::HoardExport evenings(gildmere::HoardExport::Format::Markdown,
                                       gildmere::kSiteAddress);
        for (const std::string& name : names) {
            ++record.number;
            evenings.beginEvening(name, "2026-12-13", record.number);
            evenings.add(record, rolled);
            evenings.endEvening();
        }
        std::cout << evenings.text() << std::flush;
        return std::cout ? 0 : 1;
    }
    for (const std::string& name : names) {
        ++record.number;
        record.name = name;
        if (format == "markdown")
            gildmere::AppendMarkdown(text, record, rolled, gildmere::kSiteAddress);
        else if (format == "csv")
            gildmere::AppendCsvRows(text, record, rolled, gildmere::kSiteAddress);
        else
            json.append(record, rolled, gildmere::kSiteAddress);
    }
    std::cout << (format == "json" ? std::string(json.text()) : text) << std::flush;
    return std::cout ? 0 : 1;
}
