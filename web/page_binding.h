#pragma once

#include <cstdint>

#include "exports/replay_link.h"

// What the page's script calls in the WebAssembly module: one run of presses
// over one roller, its nine outputs kept as texts that the script copies into
// the controls of the same names. Plain C functions keep the module and its
// loader small; the native benchmark links the same functions.
extern "C" {

// The most letters one call of gildmere_roll makes: the most a link holds.
inline constexpr int kGildmereMaxPresses = gildmere::kMaxLinkPresses;

// Starts a new run with the random state at `seed`, as the page does at
// opening with 0. The outputs keep their texts; the next press replaces them.
void gildmere_start(std::uint32_t seed);

// The buffer of kGildmereMaxPresses letters that gildmere_roll reads.
char* gildmere_presses();

// Makes the first `count` presses of the buffer in order. Returns 1 when all
// completed; 0 when one raised an error, which ended that press where it
// stood and the presses after it were not made.
int gildmere_roll(int count);

// The message of the last error: a roll's, without the full stop the window
// adds, or a link's (gildmere_link_read), whole.
const char* gildmere_error();

// The random state before the last completed press: with that press's letter,
// a link that rolls the hoard on screen again.
std::uint32_t gildmere_link_seed();

// The outputs: the control that shows each, its current text (UTF-8; a list's
// lines joined by "\n"), and which changed since the last call, one bit each.
int gildmere_output_count();
const char* gildmere_output_control(int output);
const char* gildmere_output_text(int output);
std::uint32_t gildmere_take_changes();

// The greatest seed a link may give and a hoard in the log may start from.
std::uint32_t gildmere_max_seed();

// What the page shows beside the window about one hoard, rolled again apart
// from the window's run from the random state before its press and its
// letter: the parts below. `shares` 2 to 12 also splits it; 0 does not.
// Returns 1 when the hoard rolled whole; 0 when the roll raised an error,
// whose message gildmere_error() then gives, and the parts are empty.
int gildmere_describe(std::uint32_t seed, int letter, int shares);
enum GildmereHoardPart {
    kGildmereWorthLine,   // "Worth in gold: coins …, total …"
    kGildmereTotalGold,   // the total alone, "5625" or "12.05"
    kGildmereDice,        // every chance test and die as it fell, a line each
    kGildmereSplit,       // "Split among N:" and the shares, or empty
    kGildmereTotalCopper, // the total in whole copper pieces, "562500"
    kGildmereCoinWeight,  // "Coins weigh 350 lb, at 10 coins to the pound"
    kGildmerePaidLine,    // "Paid in …: …" (PaidLine), or empty as rolled
};
const char* gildmere_described(int part);

// The random state after the press of `letter` from the random state `seed`,
// rolled apart from the window's run: where an evening goes on after that
// hoard. Where the roll raises an error, the state where it stopped.
std::uint32_t gildmere_state_after(std::uint32_t seed, int letter);

// What `hoards` hoards worth `copper` copper pieces together come to, as the
// log shows it under an evening: "Evening total: … gold in N hoards". The
// page adds up the hoards' kGildmereTotalCopper, whole numbers that a double
// holds exactly, so that no hoard is rolled again for its evening.
const char* gildmere_total_line(double copper, int hoards);

// Room for `bytes` bytes of UTF-8 that the script writes for the calls below:
// a site's address, a hoard's name, an evening's title and date, a link's
// fragment or presses.
char* gildmere_text_buffer(int bytes);

// Reads the fragment of the page's address, the text buffer's first
// `hashBytes` bytes (from its '#' on, as location.hash gives it), whole,
// before anything is rolled (ReadReplayFragment). Returns 1 where it asks
// for presses, which the three calls after it then give; 0 where it is
// faulty, and gildmere_error() gives the line the page shows, "This link
// rolls nothing: …"; -1 where it is empty and asks for nothing. Where it
// does not return 1, the request is seed 0, no presses and no split.
int gildmere_link_read(int hashBytes);
// The random state the presses start from.
std::uint32_t gildmere_link_request_seed();
// The letters to press in turn, 1 to kGildmereMaxPresses of A to Z, ended
// by a NUL.
const char* gildmere_link_request_presses();
// The shares the last hoard is split among, 2 to 12; 0 where the link
// gives no split and the one chosen stays.
int gildmere_link_request_split();

// The fragment of a link that presses the text buffer's first `pressesBytes`
// bytes from the random state `seed` (ReplayFragment): "#seed=N&presses=L",
// and "&split=K" where `shares` is 2 to 12; other shares write no split.
const char* gildmere_link_fragment(std::uint32_t seed, int pressesBytes, int shares);

// The heading of an evening in the log (EveningHeading): its title, the text
// buffer's first `titleBytes` bytes, or "Evening {number}" where it has none,
// then its date, the `dateBytes` after them as the log shows dates, or
// "date not known" where that is empty. `number` is the evening's place in
// the log, the oldest 1; 0 (or none passed) heads it "Evening" alone.
const char* gildmere_evening_heading(int titleBytes, int dateBytes, int number);

// The first `nameBytes` of the text buffer as the exports write a name and
// the log keeps it (PlainName): no tab, line break or control character.
const char* gildmere_plain_name(int nameBytes);

// What a screen reader is told of the hoard on screen (rollAnnouncement):
// a press of `letter`, or where `number` is not 0, the log's hoard of that
// number shown again; with the worth line of the hoard gildmere_describe
// last rolled whole, if its roll was whole.
const char* gildmere_announcement(int letter, int number);

// An export of hoards, written by the same writers as gildmere-roll's:
// begin it with the site its replay links lead to (the text buffer's first
// `siteBytes` bytes) and the shares each hoard is split among (2 to 12, as
// gildmere-roll --split; 0 for none), add each hoard with its name (the
// first `nameBytes`), then take the text. Adding returns 0, and leaves the hoard out, where its
// letter is not A to Z or its roll raises an error.
enum GildmereExportFormat {
    kGildmereMarkdown,
    kGildmereCsv,
    kGildmereJsonLines,
    kGildmereHtml,         // a standalone document
    kGildmereHtmlFragment, // the same body alone, for the clipboard's text/html
    kGildmereFoundry,      // a Foundry VTT journal entry
};
void gildmere_export_begin(int format, int siteBytes, int shares);
int gildmere_export_add(int number, std::uint32_t seed, int letter, int nameBytes);
// An evening around the hoards added after it (HoardExport::beginEvening):
// its title is the text buffer's first `titleBytes` bytes, its date the
// `dateBytes` after them, as 2026-12-13, and `number` its place in the log,
// which heads it where it has no title, as gildmere_evening_heading does; a
// script that passes no number gives 0, "Evening" alone. Ending it writes
// its total.
void gildmere_export_begin_evening(int titleBytes, int dateBytes, int number);
void gildmere_export_end_evening();
// Ends the export (HoardExport::finish) and gives its text.
const char* gildmere_export_text();
// The length in bytes of the text gildmere_export_text() last finished, which
// the script reads by: a name's NUL, were one to get in, would not cut it.
int gildmere_export_bytes();

// The coins a hoard is paid out in, the "Pay in" control, as a value the
// calls above keep: `kinds` one bit a kind, copper first (PayIn), 0 as
// rolled and 15 the fewest coins. From the call on, gildmere_describe pays
// its split in them, gildmere_link_fragment writes them in the link ("&pay=")
// and an export begun after pays each hoard and share in them. Any other
// value is as rolled.
void gildmere_pay_in(int kinds);
// The coins the link gildmere_link_read last read pays in; -1 where it names
// none, and the chosen ones stay; 0 where its choice could not be read.
int gildmere_link_request_pay();
// Where the link's choice of coins could not be read, the line the page
// shows: "This link pays as rolled: …"; else empty.
const char* gildmere_link_notice();

} // extern "C"
