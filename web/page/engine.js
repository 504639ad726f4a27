// The engine: the only module that calls the WebAssembly module. It hands
// out plain values and texts, so that no other module knows its memory or
// its functions' names. No rule of the roll or of a text lives here.
import createGildmereEngine from './gildmere.js';

// Loads the module; `onAbort` hears why it could not start.
export async function loadEngine(onAbort) {
  return new Engine(await createGildmereEngine({ onAbort }));
}

class Engine {
  constructor(module) {
    this.module = module;
    // The greatest seed, which a stored hoard may not pass: the log's
    // limit, so that the page holds no copy of it.
    this.maxSeed = module._gildmere_max_seed() >>> 0;
  }

  text(pointer) {
    return this.module.UTF8ToString(pointer);
  }

  // Hands the module a text, as UTF-8, in its text buffer; returns its
  // length in bytes.
  handText(text) {
    const bytes = new TextEncoder().encode(text);
    const at = this.module._gildmere_text_buffer(bytes.length);
    this.module.HEAPU8.set(bytes, at);
    return bytes.length;
  }

  // The names of the controls that show the outputs, in output order.
  outputControls() {
    const count = this.module._gildmere_output_count();
    return Array.from({ length: count }, (_, i) => this.text(this.module._gildmere_output_control(i)));
  }

  // Which outputs changed since the last call, each with its text.
  takeChanges() {
    const changes = this.module._gildmere_take_changes();
    const changed = [];
    for (let i = 0; i < 32; i++) {
      if (changes & (1 << i)) changed.push({ output: i, text: this.text(this.module._gildmere_output_text(i)) });
    }
    return changed;
  }

  // A new run of presses from the random state `seed`.
  start(seed) {
    this.module._gildmere_start(seed);
  }

  // Makes the presses of `letters` in order: whether all completed, and the
  // error that ended the run where one did not.
  roll(letters) {
    const buffer = this.module._gildmere_presses();
    for (let i = 0; i < letters.length; i++) this.module.HEAPU8[buffer + i] = letters.charCodeAt(i);
    const completed = this.module._gildmere_roll(letters.length) === 1;
    return { completed, error: completed ? '' : this.text(this.module._gildmere_error()) };
  }

  // The random state before the last completed press.
  linkSeed() {
    return this.module._gildmere_link_seed() >>> 0;
  }

  // Texts about one hoard, rolled again apart from the window's run: null
  // where its roll raises an error.
  describe(seed, type, shares) {
    if (!this.module._gildmere_describe(seed, type.charCodeAt(0), shares)) return null;
    const part = (n) => this.text(this.module._gildmere_described(n));
    return { worth: part(0), total: part(1), dice: part(2), split: part(3), copper: Number(part(4)), weight: part(5),
      paid: part(6) };
  }

  // The random state after the press of `type` from `seed`.
  stateAfter(seed, type) {
    return this.module._gildmere_state_after(seed, type.charCodeAt(0)) >>> 0;
  }

  // "Evening total: … gold in N hoards"
  totalLine(copper, hoards) {
    return this.text(this.module._gildmere_total_line(copper, hoards));
  }

  // The link `hash` asks for: { seed, presses, split, pay, notice } (split 0
  // where it gives none; pay -1 where it gives none, 0 where its choice
  // could not be read, which `notice` says in a line), { error } with the
  // whole line to show, or null for none.
  readLink(hash) {
    const m = this.module;
    const read = m._gildmere_link_read(this.handText(hash));
    if (read < 0) return null;
    if (read === 0) return { error: this.text(m._gildmere_error()) };
    return {
      seed: m._gildmere_link_request_seed() >>> 0,
      presses: this.text(m._gildmere_link_request_presses()),
      split: m._gildmere_link_request_split(),
      pay: m._gildmere_link_request_pay(),
      notice: this.text(m._gildmere_link_notice()),
    };
  }

  // The coins hoards and shares are paid in from now on, in describe(), the
  // link and the exports: the "Pay in" control's value, 0 as rolled.
  payIn(kinds) {
    this.module._gildmere_pay_in(kinds);
  }

  // "#seed=N&presses=LETTERS", "&split=K" where `shares` is not 0, and
  // "&pay=COINS" where the coins are not paid as rolled.
  linkFragment(seed, presses, shares) {
    return this.text(this.module._gildmere_link_fragment(seed, this.handText(presses), shares));
  }

  // An evening's heading in the log from its title, the day it began as
  // the log shows it ('' where it is not known) and its number.
  eveningHeading(title, day, number) {
    const titleBytes = new TextEncoder().encode(title).length;
    return this.text(this.module._gildmere_evening_heading(titleBytes, this.handText(title + day) - titleBytes, number));
  }

  // A name as the log keeps it and the exports write it.
  plainName(text) {
    return this.text(this.module._gildmere_plain_name(this.handText(text)));
  }

  // What a screen reader is told of the hoard on screen.
  announcement(letter, number) {
    return this.text(this.module._gildmere_announcement(letter.charCodeAt(0), number || 0));
  }

  // The hoards of `records` as the export `format` writes them, each with a
  // link to `site` and split among `shares` (0 for none); an evening's
  // heading (from its title, date and number) before its first hoard.
  exportText(records, format, site, shares) {
    const m = this.module;
    m._gildmere_export_begin(format, this.handText(site), shares);
    let evening = null;
    for (const record of records) {
      if (record.evening && (!evening || record.evening.id !== evening.id)) {
        evening = record.evening;
        const titleBytes = new TextEncoder().encode(evening.title).length;
        m._gildmere_export_begin_evening(titleBytes, this.handText(evening.title + evening.date) - titleBytes,
          evening.number);
      }
      m._gildmere_export_add(record.number, record.seed, record.type.charCodeAt(0), this.handText(record.name));
    }
    if (evening) m._gildmere_export_end_evening();
    // Read by its length: no character in it ends it early.
    const at = m._gildmere_export_text();
    return new TextDecoder().decode(m.HEAPU8.subarray(at, at + m._gildmere_export_bytes()));
  }
}
