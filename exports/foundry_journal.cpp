#include "exports/foundry_journal.h"

#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

namespace gildmere {
namespace {

// FNV-1a: the ids need only be the same for the same hoards and differ
// between pages, not resist anyone.
constexpr std::uint64_t kHashStart = 14695981039346656037u;

std::uint64_t hashed(std::uint64_t hash, std::string_view text)
{
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    // Its length too, so that "ab","c" and "a","bc" differ.
    hash ^= text.size();
    return hash * 1099511628211u;
}

// Journal pages sort by these, spaced as the virtual tabletop spaces them,
// so that a page put in later by hand fits between two.
constexpr std::int64_t kSortSpacing = 100000;

// Ownership levels: an entry only its game master sees; its pages as it.
constexpr int kOwnershipNone = 0;
constexpr int kOwnershipInherit = -1;

} // namespace

std::string FoundryId(std::uint64_t hash)
{
    static constexpr std::string_view kDigits =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string id;
    // splitmix64 spreads the hash over all 16 characters.
    for (int i = 0; i < 16; ++i) {
        hash += 0x9E3779B97F4A7C15u;
        std::uint64_t mixed = hash;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
        mixed ^= mixed >> 31;
        id += kDigits[mixed % kDigits.size()];
    }
    return id;
}

struct FoundryJournal::Writer {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json{buffer};

    void key(std::string_view name)
    {
        json.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }
    void member(std::string_view name, std::string_view value)
    {
        key(name);
        json.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    void ownership(int level)
    {
        key("ownership");
        json.StartObject();
        key("default");
        json.Int(level);
        json.EndObject();
    }
    // `flags` and `_stats`, which every document has.
    void documentFields()
    {
        key("flags");
        json.StartObject();
        json.EndObject();
        key("_stats");
        json.StartObject();
        member("coreVersion", kFoundryCoreVersion);
        json.EndObject();
    }
};

FoundryJournal::FoundryJournal() : m_writer(std::make_unique<Writer>()), m_hash(kHashStart) {}
FoundryJournal::~FoundryJournal() = default;

void FoundryJournal::begin(std::string_view name)
{
    Writer& w = *m_writer;
    m_begun = true;
    m_hash = hashed(m_hash, name);
    w.json.StartObject();
    w.member("name", name);
    w.key("pages");
    w.json.StartArray();
}

void FoundryJournal::addPage(std::string_view name, std::string_view html, std::uint64_t place)
{
    Writer& w = *m_writer;
    auto& json = w.json;
    std::uint64_t page = hashed(hashed(kHashStart, name), html);
    page = hashed(page, std::to_string(place));
    m_hash = hashed(m_hash, FoundryId(page));
    json.StartObject();
    w.member("_id", FoundryId(page));
    w.member("name", name);
    w.member("type", "text");
    // The title names the page, shown and listed once in the journal's
    // contents, which would list a heading of the content's own again.
    w.key("title");
    json.StartObject();
    w.key("show");
    json.Bool(true);
    w.key("level");
    json.Int(1);
    json.EndObject();
    w.key("text");
    json.StartObject();
    w.member("content", html);
    w.key("format");
    json.Int(1); // HTML
    json.EndObject();
    w.key("sort");
    json.Int64((static_cast<std::int64_t>(place) + 1) * kSortSpacing);
    w.ownership(kOwnershipInherit);
    w.documentFields();
    json.EndObject();
}

void FoundryJournal::finish()
{
    if (!m_begun || m_finished)
        return;
    m_finished = true;
    Writer& w = *m_writer;
    auto& json = w.json;
    json.EndArray();
    w.member("_id", FoundryId(m_hash));
    w.key("folder");
    json.Null();
    w.key("sort");
    json.Int(0);
    w.ownership(kOwnershipNone);
    w.documentFields();
    json.EndObject();
    w.buffer.Put('\n');
}

std::string_view FoundryJournal::text() const
{
    return {m_writer->buffer.GetString(), m_writer->buffer.GetSize()};
}

void FoundryJournal::clearText()
{
    m_writer->buffer.Clear();
}

} // namespace gildmere
