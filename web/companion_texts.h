#pragma once

#include <string_view>

#include "web/page_binding.h"

// The words of what the page has beside the window for the game master:
// captions, accessible names and the patterns the script fills in. The page
// writer puts each where the page names its key, "@T:KEY@", so that every
// word of these controls stands here once.
namespace gildmere::web {

struct CompanionText {
    std::string_view key;
    std::string_view text;
};

// clang-format off
inline constexpr CompanionText kCompanionTexts[] = {
    {"TOOLS",           "About this hoard"},
    {"DICE_SWITCH",     "Show the dice"},
    {"DICE_TITLE",      "The dice as they fell"},
    {"SPLIT_LABEL",     "Split among"},
    {"SPLIT_NONE",      "nobody"},
    {"SPLIT_TITLE",     "The party's shares"},
    {"PAY_LABEL",       "Pay in"},
    {"EXPORT_TITLE",    "Export"},
    {"EXPORT_WHAT",     "Hoards"},
    {"EXPORT_HOARD",    "this hoard"},
    {"EXPORT_EVENING",  "this evening"},
    {"EXPORT_LOG",      "every evening"},
    {"EXPORT_FORMAT",   "as"},
    // The format select's name: its caption alone says too little.
    {"EXPORT_FORMAT_NAME", "Export format"},
    {"EXPORT_COPY",     "Copy"},
    {"EXPORT_DOWNLOAD", "Download"},
    {"LOG_TITLE",       "The evenings' hoards"},
    {"LOG_EMPTY",       "Each hoard you roll is kept here, in this browser, newest first, under its evening."},
    {"LOG_NEW_EVENING", "New evening"},
    {"LOG_TITLE_LABEL", "Title of evening {number}"},
    {"LOG_TITLE_HINT",  "title it"},
    {"LOG_NO_HOARDS",   "No hoards yet: the next roll is kept here."},
    // {number}, {type} and {total} are the entry's.
    {"LOG_ENTRY",       "Hoard {number}: type {type}, worth {total} gold"},
    {"LOG_NAME_LABEL",  "Name of hoard {number}"},
    {"LOG_NAME_HINT",   "name it"},
    {"LOG_REMOVE",      "Remove"},
    {"LOG_REMOVE_LABEL", "Remove hoard {number}"},
    // {what} is the hoard removed, "hoard 3 (type B)" or "hoard 3, the troll bridge (type B)".
    {"LOG_REMOVED",     "Removed {what}."},
    {"LOG_UNDO",        "Undo"},
    {"LOG_CLEAR",       "Clear the log"},
    // {count} is how many hoards the log holds, two or more; a log of one
    // asks in the singular.
    {"LOG_CLEAR_CONFIRM", "Clear all {count} hoards from the log? They cannot be brought back."},
    {"LOG_CLEAR_CONFIRM_ONE", "Clear the 1 hoard from the log? It cannot be brought back."},
    {"LOG_SAVE",        "Save the log to a file"},
    {"LOG_SHARE",       "Share the log file"},
    {"LOG_OPEN",        "Open a saved log"},
    {"LOG_OPEN_HINT",   "or drop a saved log here"},
    {"LOG_OLDER",       "Show older evenings"},
};
// clang-format on

// The most characters a hoard's name may have.
inline constexpr int kMaxNameLength = 100;

// The forms an export takes: the module's number for each, its caption,
// and the file it downloads as.
struct ExportFormat {
    GildmereExportFormat format;
    std::string_view caption;
    std::string_view extension;
    std::string_view mediaType;
};

inline constexpr ExportFormat kExportFormats[] = {
    {kGildmereMarkdown, "Markdown", "md", "text/markdown"},
    {kGildmereCsv, "CSV", "csv", "text/csv"},
    {kGildmereJsonLines, "JSON Lines", "jsonl", "application/jsonl"},
    {kGildmereHtml, "HTML", "html", "text/html"},
    {kGildmereFoundry, "Foundry VTT journal", "json", "application/json"},
};

} // namespace gildmere::web
