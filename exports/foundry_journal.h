#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace gildmere {

// The Foundry VTT core version whose journal data the entry is written as;
// versions 12 to 14 read it.
inline constexpr std::string_view kFoundryCoreVersion = "12.331";

// One Foundry VTT journal entry as a JSON document, which "Import Data" on
// an entry's context menu reads in place of that entry: its name, one text
// page of HTML (format 1) per part, and the fields a journal entry has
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
