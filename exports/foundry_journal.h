#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace gildmere {

// The Foundry VTT core version whose journal data the entry is written as.
// Foundry refuses a document from a core version newer than its own and
// migrates one from an older, so this is the oldest whose JournalEntry and
// JournalEntryPage, as Foundry's published type definitions give them, hold
// every field written here: 12's do, with `_stats` on every page, which the
// pages of 10.291 lack (no definitions of 11 were to be found). "12.0" is
// older than every build of 12, so that none refuses it; 13 and 14 hold the
// same fields and more.
inline constexpr std::string_view kFoundryCoreVersion = "12.0";

// One Foundry VTT journal entry as a JSON document, which "Import Data" on
// an entry's context menu reads in place of that entry, pages and all: its
// name, one text page of HTML (format 1) per part, titled and its title
// shown, so that the journal's contents list it once, and the fields a journal entry has
// (`_id`, `folder`, `sort`, `ownership`, `flags`, `_stats`). Each `_id` is
// 16 letters and digits taken from what the page or the entry holds, so the
// same hoards give the same ids. Written part by part: text() holds what is
// written since the last clearText().
class FoundryJournal {
public:
    FoundryJournal();
    ~FoundryJournal();
    FoundryJournal(const FoundryJournal&) = delete;
    FoundryJournal& operator=(const FoundryJournal&) = delete;

    // Starts the entry; before any page.
    void begin(std::string_view name);
    // A page named `name` whose content is `html`, shown at `place` among
    // the pages (0 first) whatever order the pages are added in.
    void addPage(std::string_view name, std::string_view html, std::uint64_t place);
    // Ends the entry. Nothing is added after.
    void finish();

    bool begun() const { return m_begun; }
    std::string_view text() const;
    void clearText();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
    bool m_begun = false;
    bool m_finished = false;
    std::uint64_t m_hash; // of the name and every page, for the entry's id
};

// 16 letters and digits from `hash`: a journal document's `_id`.
std::string FoundryId(std::uint64_t hash);

} // namespace gildmere
