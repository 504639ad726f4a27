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

// How many of the newest evenings are drawn at once; more as the list scrolls.
const FIRST_DRAWN = 4;
const MORE_DRAWN = 8;

// The log area's elements, looked up once the page is there.
function findElements() {
  const byId = (id) => document.getElementById(id);
  const elements = {
    list: byId('LogList'),
    message: byId('LogMessage'),
    clearButton: byId('ClearLogButton'),
    newEveningButton: byId('NewEveningButton'),
    undoButton: byId('UndoButton'),
    status: byId('LogStatus'),
    empty: byId('LogEmpty'),
    title: byId('LogTitle'),
    olderButton: byId('OlderEveningsButton'),
    // The end of the list while older evenings are not drawn: scrolled into
    // sight, it draws them.
    olderItem: document.createElement('li'),
  };
  elements.olderItem.className = 'older';
  elements.olderButton.hidden = false;
  elements.olderItem.append(elements.olderButton);
  return elements;
}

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

// What the view keeps between draws, handed to each function below:
//   el              the log area's elements
//   store, file     the log's store and its Save and Open controls
//   rows, groups    the drawn parts of each hoard and evening, by id
//   entries         the hoards' ids oldest first, as the log now stands
//   evenings        the evenings' ids oldest first
//   drawnEvenings   how many of the newest evenings are drawn
//   damagedSaid     what was said of the damaged lines, and of which counts
function viewOf(engine, { shown, showAgain, isLive }) {
  const el = findElements();
  return {
    engine, shown, showAgain, isLive, el,
    nameLength: Number(el.list.dataset.nameLength),
    texts: el.list.dataset,
    store: null,
    file: null,
    seeing: null,
    rows: new Map(),
    groups: new Map(),
    entries: [],
    evenings: [],
    serial: 0,
    drawnEvenings: FIRST_DRAWN,
    damagedSaid: '',
    damagedCounts: '',
  };
}

// A name or title as the page shows it: plain, and no longer than its box
// takes (what is stored stays whole).
function shownText(view, text) {
  const { engine, nameLength } = view;
  // Past four times the box's length, nothing could be shown.
  const plain = engine.plainName(text.length > nameLength * 4 ? text.slice(0, nameLength * 4) : text);
  if (plain.length <= nameLength) return plain;
  const cut = /[\uD800-\uDBFF]/.test(plain.charAt(nameLength - 1)) ? nameLength - 1 : nameLength;
  return plain.slice(0, cut);
}

// What the log area says about the log itself: one line.
function message(view, log) {
  const { store } = view;
  const keeping = keepingMessage(log, { readRefused: store.readRefused(), writeRefused: store.writeRefused() });
  if (keeping) return keeping;
  // Said as the damage was found, and again only when it changes.
  const counts = JSON.stringify(log.damaged);
  if (counts !== view.damagedCounts) {
    view.damagedCounts = counts;
    view.damagedSaid = damagedMessage(log);
  }
  return view.damagedSaid;
}

function say(view, text) {
  if (view.el.message.textContent !== text) view.el.message.textContent = text;
}

// A box for a hoard's name or an evening's title, which hands `kept`
// what it holds after each change, as the log keeps it.
function textBox(view, hint, kept) {
  const box = document.createElement('input');
  box.type = 'text';
  box.value = '';
  box.maxLength = view.nameLength;
  box.placeholder = hint;
  box.autocomplete = 'off';
  box.spellcheck = false;
  box.addEventListener('input', () => kept(typed(view, box)));
  return box;
}

// What a name or title box holds as the log keeps it: a pasted tab or
// control character goes, and the caret stays after what was typed.
function typed(view, box) {
  const plain = view.engine.plainName(box.value);
  if (plain !== box.value) {
    const caret = view.engine.plainName(box.value.slice(0, box.selectionStart)).length;
    box.value = plain;
    box.setSelectionRange(caret, caret);
  }
  return plain;
}

// A box's text as stored elsewhere: shown unless it is being typed in.
function keepBox(view, part, stored) {
  if (part.stored === stored) return;
  part.stored = stored;
  const text = shownText(view, stored);
  if (part.box !== document.activeElement && part.box.value !== text) part.box.value = text;
}

// An evening's group: its heading, its title box, its total and its hoards.
function group(view, evening) {
  let part = view.groups.get(evening.id);
  if (part) return part;
  const li = document.createElement('li');
  li.className = 'evening';
  const heading = document.createElement('h3');
  heading.id = `Evening${++view.serial}`;
  const box = textBox(view, view.texts.titleHint, (text) => {
    view.store.title(evening.id, text);
  });
  box.className = 'title';
  const total = document.createElement('p');
  total.className = 'total';
  const hoards = document.createElement('ul');
  hoards.className = 'hoards';
  hoards.setAttribute('aria-labelledby', heading.id);
  li.append(heading, box, total, hoards);
  part = { li, heading, box, total, hoards, stored: null };
  view.groups.set(evening.id, part);
  return part;
}

// The heading of an evening: its title or number, and its day, by the
// module's rule.
function head(view, evening, part, number) {
  const text = view.engine.eveningHeading(shownText(view, evening.title), dayText(evening.date), number);
  if (part.heading.textContent !== text) part.heading.textContent = text;
  const label = fill(view.texts.titleLabel, { number });
  if (part.box.getAttribute('aria-label') !== label) part.box.setAttribute('aria-label', label);
}

// The total of an evening, written by the module from its hoards' worth.
function totalOf(view, part, hoards) {
  let line = view.texts.noHoards;
  if (hoards.length) {
    let copper = 0;
    let counted = 0;
    hoards.forEach((hoard) => {
      const row = item(view, hoard);
      if (row.copper === null) return;
      copper += row.copper;
      counted++;
    });
    line = view.engine.totalLine(copper, counted);
  }
  if (part.total.textContent !== line) part.total.textContent = line;
}

// A hoard's row; its worth is worked out once, when it is first drawn.
function item(view, hoard) {
  let row = view.rows.get(hoard.id);
  if (row) return row;
  const { texts } = view;
  const about = view.engine.describe(hoard.seed, hoard.type, 0);
  const li = document.createElement('li');
  li.className = 'hoard';
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'entry';
  button.addEventListener('click', () => {
    if (!view.isLive()) return;
    forgetUndo(view);
    view.showAgain(hoard.seed, hoard.type, view.entries.indexOf(hoard.id) + 1);
    // The dice and shares shown above the log push it down: the chosen
    // entry stays where the eye and the focus are.
    button.scrollIntoView({ block: 'nearest' });
  });
  const box = textBox(view, texts.nameHint, (text) => {
    view.store.name(hoard.id, text);
  });
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'remove';
  remove.textContent = texts.remove;
  remove.addEventListener('click', () => removeEntry(view, hoard.id));
  li.append(button, box, remove);
  row = {
    id: hoard.id, seed: hoard.seed, type: hoard.type, li, button, box, removeButton: remove,
    total: about ? about.total : '?', copper: about ? about.copper : null, stored: null, numbered: -1,
  };
  view.rows.set(hoard.id, row);
  return row;
}

// Numbers a row as the entry at `index`: the oldest is hoard 1.
function number(view, row, index) {
  if (row.numbered === index) return;
  row.numbered = index;
  const { texts } = view;
  const text = fill(texts.entry, { number: index + 1, type: row.type, total: row.total });
  if (row.button.textContent !== text) row.button.textContent = text;
  row.box.setAttribute('aria-label', fill(texts.nameLabel, { number: index + 1 }));
  row.removeButton.setAttribute('aria-label', fill(texts.removeLabel, { number: index + 1 }));
}

// Parts of hoards and evenings no longer in the log go.
function forgetGone(view) {
  const live = new Set(view.entries);
  view.rows.forEach((row, id) => { if (!live.has(id)) view.rows.delete(id); });
  const liveEvenings = new Set(view.evenings);
  view.groups.forEach((part, id) => { if (!liveEvenings.has(id)) view.groups.delete(id); });
}

// One evening drawn as the log has it, numbered `number`.
function drawEvening(view, evening, number, readOnly) {
  const part = group(view, evening);
  head(view, evening, part, number);
  keepBox(view, part, evening.title);
  part.box.readOnly = readOnly;
  totalOf(view, part, evening.hoards);
  arrange(part.hoards, evening.hoards.slice().reverse().map((hoard) => {
    const row = item(view, hoard);
    keepBox(view, row, hoard.name);
    row.box.readOnly = readOnly;
    row.removeButton.hidden = readOnly;
    return row.li;
  }));
}

// Draws the log as it now stands, newest first, under each evening.
function render(view) {
  const { el, store } = view;
  const log = store.log();
  const readOnly = log.newer;
  view.evenings = log.evenings.map((evening) => evening.id);
  view.entries = log.evenings.flatMap((evening) => evening.hoards.map((hoard) => hoard.id));
  forgetGone(view);

  const first = Math.max(0, log.evenings.length - view.drawnEvenings);
  const drawn = log.evenings.slice(first);
  const items = drawn.slice().reverse().map((evening) => group(view, evening).li);
  arrange(el.list, first > 0 ? items.concat([el.olderItem]) : items);
  drawn.forEach((evening, d) => drawEvening(view, evening, first + d + 1, readOnly));
  view.entries.forEach((id, index) => {
    if (view.rows.has(id)) number(view, view.rows.get(id), index);
  });
  const empty = view.entries.length === 0 && view.evenings.length === 0;
  el.empty.hidden = !empty;
  el.clearButton.hidden = readOnly || empty;
  el.newEveningButton.disabled = readOnly;
  if (!store.canUndo()) hideUndo(view);
  say(view, message(view, log));
  markShown(view);
  view.file.changed();
}

// Older evenings drawn when the list is scrolled to its end, or asked for.
function drawOlder(view, count) {
  const { olderItem } = view.el;
  if (!olderItem.isConnected) return;
  view.drawnEvenings += count;
  render(view);
  // Still in sight after more were drawn: it is heard again only when observed anew.
  if (view.seeing) {
    view.seeing.unobserve(olderItem);
    if (olderItem.isConnected) view.seeing.observe(olderItem);
  }
}

// The viewport's intersection is clipped by the list's own scrolling, so
// this hears the end of the list coming into sight on a desk and a phone.
function drawOlderWhenSeen(view) {
  const { olderButton, olderItem, title } = view.el;
  view.seeing = window.IntersectionObserver ? new IntersectionObserver((seen) => {
    if (seen.some((entry) => entry.isIntersecting)) drawOlder(view, MORE_DRAWN);
  }) : null;
  olderButton.addEventListener('click', () => {
    const focus = document.activeElement === olderButton;
    drawOlder(view, MORE_DRAWN);
    if (focus && !olderItem.isConnected) title.focus();
  });
  view.seeing?.observe(olderItem);
  window.addEventListener('beforeprint', () => drawOlder(view, Infinity));
}

// The newest entry that rolls the hoard in the window, or -1.
const shownIndex = (view) => newestRolling(view.store.log(), view.shown());

function markShown(view) {
  const current = view.entries[shownIndex(view)];
  view.rows.forEach(({ button }, id) => {
    if (id === current) button.setAttribute('aria-current', 'true');
    else button.removeAttribute('aria-current');
  });
}

function newEvening(view) {
  forgetUndo(view);
  if (view.store.newEvening().status !== 'changed') return;
  view.groups.get(view.evenings[view.evenings.length - 1]).box.focus();
}

function removeEntry(view, id) {
  const { el, entries, rows } = view;
  const index = entries.indexOf(id);
  if (index < 0) return;
  const row = rows.get(id);
  const name = row.box.value.trim();
  // Where the next press starts stays: a hoard removed never comes again.
  if (view.store.remove(id).status !== 'changed') return;
  el.status.textContent = fill(view.texts.removed,
    { what: `hoard ${index + 1}${name ? `, ${name}` : ''} (type ${row.type})` });
  el.undoButton.hidden = false;
  // The focus goes to the row now in its place, the next older hoard,
  // ready for the next removal; to Undo where none is left. The removal
  // drew the log anew: these are its entries now.
  const near = view.entries[index - 1] ?? view.entries[index];
  (view.rows.has(near) ? view.rows.get(near).removeButton : el.undoButton).focus();
}

function undo(view) {
  const back = view.store.undo();
  forgetUndo(view);
  if (back !== null && view.rows.has(back)) view.rows.get(back).button.focus();
}

function hideUndo(view) {
  const { status, undoButton, title } = view.el;
  if (undoButton.hidden && status.textContent === '') return;
  const focused = document.activeElement === undoButton;
  status.textContent = '';
  undoButton.hidden = true;
  if (focused) title.focus();
}

// Undo lasts until the next action.
function forgetUndo(view) {
  view.store.forgetUndo();
  hideUndo(view);
}

function clear(view) {
  const { el, store } = view;
  const log = store.log();
  if (log.newer || (!log.hoards && !log.evenings.length)) return;
  const asked = log.hoards === 1 ? el.clearButton.dataset.confirmOne : el.clearButton.dataset.confirm;
  if (log.hoards && !window.confirm(fill(asked, { count: log.hoards }))) return;
  forgetUndo(view);
  // What was counted in the question, not what another tab rolled since.
  store.clear(log);
  el.title.focus();
}

const allRecords = (view) => records(view.store.log(), (text) => view.engine.plainName(text));

// The hoard in the window as its entry, or as the first hoard of a link
// where the log has none.
function recordsOfShown(view) {
  const hoard = view.shown();
  if (!hoard) return [];
  const index = shownIndex(view);
  if (index < 0) return [{ number: 1, seed: hoard.seed, type: hoard.type, name: '' }];
  const record = allRecords(view)[index];
  delete record.evening;
  return [record];
}

// `shown` gives the hoard in the window; `showAgain(seed, type, number)`
// shows an entry's hoard there; `isLive` is false until the engine is ready
// and after Close.
export function createLog(engine, { shown, showAgain, isLive }) {
  const view = viewOf(engine, { shown, showAgain, isLive });
  // One log for the folder, whether the page was opened as "/" or as
  // "/index.html".
  const folder = window.location.pathname.replace(/\/index\.html$/, '/');
  view.store = createLogStore({
    folder,
    mostSeed: engine.maxSeed,
    stateAfter: (seed, type) => engine.stateAfter(seed, type),
    onChange: () => render(view),
  });
  view.file = offerLogFile(view.store, { folder, today, isLive });
  drawOlderWhenSeen(view);
  view.el.clearButton.addEventListener('click', () => clear(view));
  view.el.newEveningButton.addEventListener('click', () => newEvening(view));
  view.el.undoButton.addEventListener('click', () => undo(view));
  window.addEventListener('storage', (event) => {
    if (isLive() && view.store.isKey(event.key)) view.store.follow();
  });

  return {
    load: () => view.store.load(),
    // A hoard rolled with Roll Treasure from `seed`, and `after`, the random
    // state its press left: the next press goes on from there.
    add: (seed, type, after) => {
      view.store.add(seed, type, after);
      view.file.askToKeep();
    },
    markShown: () => markShown(view),
    nextState: () => view.store.nextState(),
    forgetUndo: () => forgetUndo(view),
    // Every hoard, each with its evening.
    records: () => allRecords(view),
    // The newest evening's hoards, and its number.
    recordsOfEvening: () => recordsOfNewest(view.store.log(), (text) => engine.plainName(text)),
    recordsOfShown: () => recordsOfShown(view),
  };
}
