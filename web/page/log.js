// The log's view: the evenings' hoards as log_store.js holds them, newest
// first, each evening with its heading, title box, total and hoards, each
// hoard with its button that shows it again, its name box and Remove. It
// renders the log value it is given and keeps every element it can, so that
// a box being typed in keeps its focus and caret whatever another tab does.
// A year of evenings opens as fast as one: only the newest are drawn at
// once, and older ones as the list is scrolled to them (all for paper).
import { offerLogFile } from './log_file.js';
import { damagedMessage, keepingMessage, newestRolling, records, recordsOfNewest } from './log_records.js';
import { createLogStore, today } from './log_store.js';
import { fill } from './texts.js';

const logList = document.getElementById('LogList');
const logMessage = document.getElementById('LogMessage');
const clearLogButton = document.getElementById('ClearLogButton');
const newEveningButton = document.getElementById('NewEveningButton');
const undoButton = document.getElementById('UndoButton');
const logStatus = document.getElementById('LogStatus');
const olderButton = document.getElementById('OlderEveningsButton');
// The end of the list while older evenings are not drawn: scrolled into
// sight, it draws them.
const olderItem = document.createElement('li');
olderItem.className = 'older';
olderButton.hidden = false;
olderItem.append(olderButton);
const byId = (id) => document.getElementById(id);

// The day an evening began as the log shows it; '' where it is not known.
// One formatter for every heading: toLocaleDateString builds one a call,
// which cost milliseconds each on every redraw of a long log.
let longDate = null;
function dayText(date) {
  if (!date) return '';
  const [year, month, day] = date.split('-').map(Number);
  longDate ??= new Intl.DateTimeFormat(undefined, { dateStyle: 'long' });
  return longDate.format(new Date(year, month - 1, day));
}

// Puts each node in place under `parent`, in order, moving none that
// stays: a box being typed in keeps its focus.
function arrange(parent, nodes) {
  const wanted = new Set(nodes);
  Array.from(parent.children).forEach((child) => {
    if (!wanted.has(child)) child.remove();
  });
  nodes.forEach((node, i) => {
    if (parent.children[i] !== node) parent.insertBefore(node, parent.children[i] || null);
  });
}

// `shown` gives the hoard in the window; `showAgain(seed, type, number)`
// shows an entry's hoard there; `isLive` is false until the engine is ready
// and after Close.
export function createLog(engine, { shown, showAgain, isLive }) {
  // One log for the folder, whether the page was opened as "/" or as
  // "/index.html".
  const folder = window.location.pathname.replace(/\/index\.html$/, '/');
  const nameLength = Number(logList.dataset.nameLength);
  const texts = logList.dataset;
  const store = createLogStore({
    folder,
    mostSeed: engine.maxSeed,
    stateAfter: (seed, type) => engine.stateAfter(seed, type),
    onChange: () => render(),
  });
  const file = offerLogFile(store, { folder, today, isLive });
  // How many of the newest evenings are drawn; more as the list scrolls.
  const FIRST_DRAWN = 4;
  const MORE_DRAWN = 8;
  let drawnEvenings = FIRST_DRAWN;

  // The drawn parts of each hoard and evening, by id; `entries` the hoards
  // oldest first, `evenings` oldest first, as the log now stands.
  const rows = new Map();
  const groups = new Map();
  let entries = [];
  let evenings = [];
  let serial = 0;
  // What was said of the damaged lines, and of how many.
  let damagedSaid = '';
  let damagedCounts = '';

  // A name or title as the page shows it: plain, and no longer than its box
  // takes (what is stored stays whole).
  function shownText(text) {
    // Past four times the box's length, nothing could be shown.
    const plain = engine.plainName(text.length > nameLength * 4 ? text.slice(0, nameLength * 4) : text);
    if (plain.length <= nameLength) return plain;
    const cut = /[\uD800-\uDBFF]/.test(plain.charAt(nameLength - 1)) ? nameLength - 1 : nameLength;
    return plain.slice(0, cut);
  }

  // What the log area says about the log itself: one line.
  function message(log) {
    const keeping = keepingMessage(log, { readRefused: store.readRefused(), writeRefused: store.writeRefused() });
    if (keeping) return keeping;
    // Said as the damage was found, and again only when it changes.
    const counts = JSON.stringify(log.damaged);
    if (counts !== damagedCounts) {
      damagedCounts = counts;
      damagedSaid = damagedMessage(log);
    }
    return damagedSaid;
  }

  function say(text) {
    if (logMessage.textContent !== text) logMessage.textContent = text;
  }

  // A box for a hoard's name or an evening's title, which hands `kept`
  // what it holds after each change, as the log keeps it.
  function textBox(value, hint, kept) {
    const box = document.createElement('input');
    box.type = 'text';
    box.value = value;
    box.maxLength = nameLength;
    box.placeholder = hint;
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.addEventListener('input', () => kept(typed(box)));
    return box;
  }

  // What a name or title box holds as the log keeps it: a pasted tab or
  // control character goes, and the caret stays after what was typed.
  function typed(box) {
    const plain = engine.plainName(box.value);
    if (plain !== box.value) {
      const caret = engine.plainName(box.value.slice(0, box.selectionStart)).length;
      box.value = plain;
      box.setSelectionRange(caret, caret);
    }
    return plain;
  }

  // A box's text as stored elsewhere: shown unless it is being typed in.
  function keepBox(part, stored) {
    if (part.stored === stored) return;
    part.stored = stored;
    const text = shownText(stored);
    if (part.box !== document.activeElement && part.box.value !== text) part.box.value = text;
  }

  // An evening's group: its heading, its title box, its total and its hoards.
  function group(evening) {
    let part = groups.get(evening.id);
    if (part) return part;
    const li = document.createElement('li');
    li.className = 'evening';
    const heading = document.createElement('h3');
    heading.id = `Evening${++serial}`;
    const box = textBox('', texts.titleHint, (text) => {
      store.title(evening.id, text);
    });
    box.className = 'title';
    const total = document.createElement('p');
    total.className = 'total';
    const hoards = document.createElement('ul');
    hoards.className = 'hoards';
    hoards.setAttribute('aria-labelledby', heading.id);
    li.append(heading, box, total, hoards);
    part = { li, heading, box, total, hoards, stored: null };
    groups.set(evening.id, part);
    return part;
  }

  // The heading of an evening: its title or number, and its day, by the
  // module's rule.
  function head(evening, part, number) {
    const text = engine.eveningHeading(shownText(evening.title), dayText(evening.date), number);
    if (part.heading.textContent !== text) part.heading.textContent = text;
    const label = fill(texts.titleLabel, { number });
    if (part.box.getAttribute('aria-label') !== label) part.box.setAttribute('aria-label', label);
  }

  // The total of an evening, written by the module from its hoards' worth.
  function totalOf(part, hoards) {
    let line = texts.noHoards;
    if (hoards.length) {
      let copper = 0;
      let counted = 0;
      hoards.forEach((hoard) => {
        const row = item(hoard);
        if (row.copper === null) return;
        copper += row.copper;
        counted++;
      });
      line = engine.totalLine(copper, counted);
    }
    if (part.total.textContent !== line) part.total.textContent = line;
  }

  // A hoard's row; its worth is worked out once, when it is first drawn.
  function item(hoard) {
    let row = rows.get(hoard.id);
    if (row) return row;
    const about = engine.describe(hoard.seed, hoard.type, 0);
    const li = document.createElement('li');
    li.className = 'hoard';
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'entry';
    button.addEventListener('click', () => {
      if (!isLive()) return;
      forgetUndo();
      showAgain(hoard.seed, hoard.type, entries.indexOf(hoard.id) + 1);
      // The dice and shares shown above the log push it down: the chosen
      // entry stays where the eye and the focus are.
      button.scrollIntoView({ block: 'nearest' });
    });
    const box = textBox('', texts.nameHint, (text) => {
      store.name(hoard.id, text);
    });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove';
    remove.textContent = texts.remove;
    remove.addEventListener('click', () => removeEntry(hoard.id));
    li.append(button, box, remove);
    row = {
      id: hoard.id, seed: hoard.seed, type: hoard.type, li, button, box, removeButton: remove,
      total: about ? about.total : '?', copper: about ? about.copper : null, stored: null, numbered: -1,
    };
    rows.set(hoard.id, row);
    return row;
  }

  // Numbers a row as the entry at `index`: the oldest is hoard 1.
  function number(row, index) {
    if (row.numbered === index) return;
    row.numbered = index;
    const text = fill(texts.entry, { number: index + 1, type: row.type, total: row.total });
    if (row.button.textContent !== text) row.button.textContent = text;
    row.box.setAttribute('aria-label', fill(texts.nameLabel, { number: index + 1 }));
    row.removeButton.setAttribute('aria-label', fill(texts.removeLabel, { number: index + 1 }));
  }

  // Draws the log as it now stands, newest first, under each evening.
  function render() {
    const log = store.log();
    const readOnly = log.newer;
    evenings = log.evenings.map((evening) => evening.id);
    entries = log.evenings.flatMap((evening) => evening.hoards.map((hoard) => hoard.id));
    // Parts of hoards and evenings no longer in the log go.
    const live = new Set(entries);
    rows.forEach((row, id) => { if (!live.has(id)) rows.delete(id); });
    const liveEvenings = new Set(evenings);
    groups.forEach((part, id) => { if (!liveEvenings.has(id)) groups.delete(id); });

    const first = Math.max(0, log.evenings.length - drawnEvenings);
    const drawn = log.evenings.slice(first);
    const items = drawn.slice().reverse().map((evening) => group(evening).li);
    arrange(logList, first > 0 ? items.concat([olderItem]) : items);
    drawn.forEach((evening, d) => {
      const i = first + d;
      const part = group(evening);
      head(evening, part, i + 1);
      keepBox(part, evening.title);
      part.box.readOnly = readOnly;
      totalOf(part, evening.hoards);
      arrange(part.hoards, evening.hoards.slice().reverse().map((hoard) => {
        const row = item(hoard);
        keepBox(row, hoard.name);
        row.box.readOnly = readOnly;
        row.removeButton.hidden = readOnly;
        return row.li;
      }));
    });
    entries.forEach((id, index) => {
      if (rows.has(id)) number(rows.get(id), index);
    });
    byId('LogEmpty').hidden = entries.length > 0 || evenings.length > 0;
    clearLogButton.hidden = readOnly || (entries.length === 0 && evenings.length === 0);
    newEveningButton.disabled = readOnly;
    if (!store.canUndo()) hideUndo();
    say(message(log));
    markShown();
    file.changed();
  }

  // Older evenings drawn when the list is scrolled to its end, or asked for.
  // The viewport's intersection is clipped by the list's own scrolling, so
  // this hears the end of the list coming into sight on a desk and a phone.
  const seeing = window.IntersectionObserver ? new IntersectionObserver((seen) => {
    if (seen.some((entry) => entry.isIntersecting)) drawOlder(MORE_DRAWN);
  }) : null;
  function drawOlder(count) {
    if (!olderItem.isConnected) return;
    drawnEvenings += count;
    render();
    // Still in sight after more were drawn: it is heard again only when observed anew.
    if (seeing) {
      seeing.unobserve(olderItem);
      if (olderItem.isConnected) seeing.observe(olderItem);
    }
  }
  olderButton.addEventListener('click', () => {
    const focus = document.activeElement === olderButton;
    drawOlder(MORE_DRAWN);
    if (focus && !olderItem.isConnected) byId('LogTitle').focus();
  });
  seeing?.observe(olderItem);
  window.addEventListener('beforeprint', () => drawOlder(Infinity));

  // The newest entry that rolls the hoard in the window, or -1.
  const shownIndex = () => newestRolling(store.log(), shown());

  function markShown() {
    const current = entries[shownIndex()];
    rows.forEach(({ button }, id) => {
      if (id === current) button.setAttribute('aria-current', 'true');
      else button.removeAttribute('aria-current');
    });
  }

  function newEvening() {
    forgetUndo();
    if (store.newEvening().status !== 'changed') return;
    groups.get(evenings[evenings.length - 1]).box.focus();
  }

  function removeEntry(id) {
    const index = entries.indexOf(id);
    if (index < 0) return;
    const row = rows.get(id);
    const name = row.box.value.trim();
    // Where the next press starts stays: a hoard removed never comes again.
    if (store.remove(id).status !== 'changed') return;
    logStatus.textContent = fill(texts.removed,
      { what: `hoard ${index + 1}${name ? `, ${name}` : ''} (type ${row.type})` });
    undoButton.hidden = false;
    // The focus goes to the row now in its place, the next older hoard,
    // ready for the next removal; to Undo where none is left.
    const near = entries[index - 1] ?? entries[index];
    (rows.has(near) ? rows.get(near).removeButton : undoButton).focus();
  }

  function undo() {
    const back = store.undo();
    forgetUndo();
    if (back !== null && rows.has(back)) rows.get(back).button.focus();
  }

  function hideUndo() {
    if (undoButton.hidden && logStatus.textContent === '') return;
    const focused = document.activeElement === undoButton;
    logStatus.textContent = '';
    undoButton.hidden = true;
    if (focused) byId('LogTitle').focus();
  }

  // Undo lasts until the next action.
  function forgetUndo() {
    store.forgetUndo();
    hideUndo();
  }

  function clear() {
    const log = store.log();
    if (log.newer || (!log.hoards && !log.evenings.length)) return;
    const asked = log.hoards === 1 ? clearLogButton.dataset.confirmOne : clearLogButton.dataset.confirm;
    if (log.hoards && !window.confirm(fill(asked, { count: log.hoards }))) return;
    forgetUndo();
    // What was counted in the question, not what another tab rolled since.
    store.clear(log);
    byId('LogTitle').focus();
  }

  const allRecords = () => records(store.log(), (text) => engine.plainName(text));

  clearLogButton.addEventListener('click', clear);
  newEveningButton.addEventListener('click', newEvening);
  undoButton.addEventListener('click', undo);
  window.addEventListener('storage', (event) => {
    if (isLive() && store.isKey(event.key)) store.follow();
  });

  return {
    load: () => store.load(),
    // A hoard rolled with Roll Treasure from `seed`, and `after`, the random
    // state its press left: the next press goes on from there.
    add: (seed, type, after) => {
      store.add(seed, type, after);
      file.askToKeep();
    },
    markShown,
    nextState: () => store.nextState(),
    forgetUndo,
    // Every hoard, each with its evening.
    records: allRecords,
    // The newest evening's hoards, and its number.
    recordsOfEvening: () => recordsOfNewest(store.log(), (text) => engine.plainName(text)),
    // The hoard in the window as its entry, or as the first hoard of a
    // link where the log has none.
    recordsOfShown() {
      const hoard = shown();
      if (!hoard) return [];
      const index = shownIndex();
      if (index < 0) return [{ number: 1, seed: hoard.seed, type: hoard.type, name: '' }];
      const record = allRecords()[index];
      delete record.evening;
      return [record];
    },
  };
}
