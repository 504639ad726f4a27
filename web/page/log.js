import { fill } from './texts.js';

const logList = document.getElementById('LogList');
const logMessage = document.getElementById('LogMessage');
const clearLogButton = document.getElementById('ClearLogButton');
const byId = (id) => document.getElementById(id);

// The evenings' hoards, kept in this browser: for each press of Roll
// Treasure only what rolls it again (the random state before it and its
// type), the name the game master gives it and its evening; for each
// evening the day it began and its title; and the random state the next
// press starts from, so that coming back goes on with fresh hoards. They
// are stored one JSON object a line, oldest first, so that a damaged line
// costs only itself; the list shows them newest first, under their
// evenings.
// `shown` gives the hoard in the window; `showAgain(seed, type, number)`
// shows an entry's hoard there; `isLive` is false until the engine is ready
// and after Close.
export function createLog(engine, { shown, showAgain, isLive }) {
  // One log for the folder, whether the page was opened as "/" or as
  // "/index.html"; logs kept under the second address are taken over.
  var folder = window.location.pathname.replace(/\/index\.html$/, '/');
  var KEY = 'gildmere-log ' + folder;
  var FORMER_KEY = /\/$/.test(folder) ? 'gildmere-log ' + folder + 'index.html' : null;
  var MOST = 1000; // hoards kept; past that the oldest goes
  var LONGEST_LINE = 1000; // longer is no line this page stored
  var MOST_EVENINGS = 1e9;
  var nameLength = Number(logList.dataset.nameLength);
  var texts = logList.dataset;
  var entries = [];
  // Oldest first, by id. Hoards kept before the log kept evenings are
  // evening 0, whose day is not known.
  var evenings = [];
  // The random state the next press starts from; null for an empty log,
  // which goes on from the window's own run.
  var next = null;
  // The removal that Undo puts back, until the next action.
  var undone = null;
  // The stored text this page last read or wrote: a storage event that
  // brings nothing new (or one of this page's own writes, late) is no change.
  var known = null;

  function say(text) { logMessage.textContent = text; }

  // Today as the log keeps a day: the local date, "2026-12-13".
  function today() {
    var now = new Date();
    var two = function (n) { return String(n).padStart(2, '0'); };
    return now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate());
  }

  var soundText = function (text) { return typeof text === 'string' && text.length <= nameLength; };

  // One stored line as a hoard, an evening or the next state; null where
  // it is damaged.
  function lineOf(line) {
    if (line.length > LONGEST_LINE) return null;
    var value;
    try {
      value = JSON.parse(line);
    } catch (malformed) {
      return null;
    }
    if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
    var state = function (n) { return Number.isInteger(n) && n >= 0 && n <= engine.maxSeed; };
    var id = function (n) { return Number.isInteger(n) && n >= 0 && n <= MOST_EVENINGS; };
    if ('next' in value) return state(value.next) ? { next: value.next } : null;
    if (!('seed' in value)) {
      var title = value.title === undefined ? '' : value.title;
      var date = value.date === undefined ? '' : value.date;
      var day = typeof date === 'string' && /^(\d{4}-\d{2}-\d{2})?$/.test(date);
      return id(value.evening) && day && soundText(title)
        ? { evening: { id: value.evening, date: date, title: engine.plainName(title) } } : null;
    }
    var name = value.name === undefined ? '' : value.name;
    var evening = value.evening === undefined ? 0 : value.evening;
    var sound = state(value.seed) && typeof value.type === 'string' && /^[A-Z]$/.test(value.type) &&
      soundText(name) && id(evening); // as the name box counts
    return sound ? { hoard: { seed: value.seed, type: value.type, name: engine.plainName(name), evening: evening } } : null;
  }

  // The stored text's sound lines: the newest MOST hoards, oldest first
  // and each evening's together, their evenings, the next state, and how
  // many lines were damaged and how many hoards too old.
  function parse(text) {
    var kept = [];
    var byId = {};
    var stored = null;
    var damaged = 0;
    (text || '').split('\n').forEach(function (line) {
      if (!line.trim()) return;
      var read = lineOf(line);
      if (!read) damaged++;
      else if (read.hoard) kept.push(read.hoard);
      else if (read.evening) byId[read.evening.id] = read.evening;
      else stored = read.next;
    });
    // Sorted stably: a hoard stays among its evening's, in its order.
    kept = kept.map(function (entry, i) { return [entry, i]; })
      .sort(function (a, b) { return a[0].evening - b[0].evening || a[1] - b[1]; })
      .map(function (pair) { return pair[0]; });
    var over = Math.max(0, kept.length - MOST);
    kept = kept.slice(over);
    // An evening whose line was damaged keeps its hoards, its day unknown.
    kept.forEach(function (entry) {
      if (!byId[entry.evening]) byId[entry.evening] = { id: entry.evening, date: '', title: '' };
    });
    var found = Object.keys(byId).map(function (key) { return byId[key]; })
      .sort(function (a, b) { return a.id - b.id; });
    return { entries: kept, evenings: pruned(found, kept), next: stored, damaged: damaged, over: over };
  }

  // The evenings that hold a hoard, and the newest, which a roll adds to.
  function pruned(list, hoards) {
    return list.filter(function (evening, i) {
      return i === list.length - 1 || hoards.some(function (entry) { return entry.evening === evening.id; });
    });
  }

  // Where the next press starts after what was read: as stored, or for a
  // log stored before the log kept it, after its newest hoard.
  function nextOf(read) {
    if (read.next !== null || !read.entries.length) return read.next;
    var newest = read.entries[read.entries.length - 1];
    return engine.stateAfter(newest.seed, newest.type);
  }

  function save() {
    try {
      var lines = [];
      evenings.forEach(function (evening) {
        lines.push(JSON.stringify({ evening: evening.id, date: evening.date, title: evening.title }));
        entries.forEach(function (entry) {
          if (entry.evening !== evening.id) return;
          lines.push(JSON.stringify({ seed: entry.seed, type: entry.type, name: entry.name, evening: entry.evening }));
        });
      });
      if (next !== null) lines.push(JSON.stringify({ next: next }));
      if (entries.length || next !== null) {
        known = lines.join('\n');
        window.localStorage.setItem(KEY, known);
      } else {
        known = null;
        window.localStorage.removeItem(KEY);
      }
    } catch (refused) {
      say('This browser did not keep the log (' + refused.name + '): the hoards listed go when the page closes.');
    }
  }

  // Reads the stored log, keeping every sound line and saying in one line
  // what was left out.
  function load() {
    var text = '';
    var former = '';
    say('');
    try {
      text = window.localStorage.getItem(KEY) || '';
      former = FORMER_KEY ? window.localStorage.getItem(FORMER_KEY) || '' : '';
    } catch (refused) {
      say('This browser keeps no log for this page (' + refused.name + '): hoards are listed until it closes.');
    }
    known = text || null;
    var read = parse(text + '\n' + former);
    entries = read.entries;
    evenings = read.evenings;
    next = nextOf(read);
    var oldest = 'the ' + read.over + ' oldest were left out.';
    if (read.damaged) {
      say(read.damaged + (read.damaged === 1 ? ' stored hoard was' : ' stored hoards were') + ' damaged and left out; ' +
        (read.over ? 'of the rest the log keeps the newest ' + MOST + ', and ' + oldest
          : entries.length ? 'the other ' + entries.length + ' kept.' : 'there was no other.'));
    } else if (read.over) {
      say('The log keeps the newest ' + MOST + ' hoards; ' + oldest);
    }
    if (read.damaged || read.over || former) save();
    if (former) {
      try {
        window.localStorage.removeItem(FORMER_KEY);
      } catch (refused) {
        // Kept there; the next load takes it over again.
      }
    }
    render();
  }

  // Follows what another tab stored: rows stay where their entries stay,
  // so a name or title being typed here keeps its box, focus and caret,
  // and only entries new here cost a roll for their worth. What this page
  // said about the log when it loaded stays said.
  function follow() {
    var text = null;
    try {
      text = window.localStorage.getItem(KEY);
    } catch (refused) {
      return;
    }
    if (text === known) return;
    known = text;
    var read = parse(text);
    var from = 0;
    var before = entries.slice();
    var eveningsBefore = evenings.slice();
    entries = read.entries.map(function (fresh) {
      for (var k = from; k < entries.length; k++) {
        var old = entries[k];
        if (old.seed !== fresh.seed || old.type !== fresh.type || old.evening !== fresh.evening) continue;
        from = k + 1;
        if (old.name !== fresh.name) {
          old.name = fresh.name;
          if (old.box && old.box !== document.activeElement) old.box.value = old.name;
        }
        return old;
      }
      return fresh;
    });
    evenings = read.evenings.map(function (fresh) {
      var old = evenings.find(function (evening) { return evening.id === fresh.id; });
      if (!old) return fresh;
      old.date = fresh.date;
      if (old.title !== fresh.title) {
        old.title = fresh.title;
        if (old.box && old.box !== document.activeElement) old.box.value = old.title;
      }
      return old;
    });
    next = nextOf(read);
    // A name or title typed in the other tab changes only its box.
    var same = function (a, b) { return a.length === b.length && a.every(function (x, i) { return x === b[i]; }); };
    if (same(entries, before) && same(evenings, eveningsBefore)) {
      evenings.forEach(head);
      return;
    }
    render();
  }

  // An evening's group: its heading, its title box, its total and its hoards.
  function group(evening) {
    if (evening.group) return evening.group;
    var li = document.createElement('li');
    li.className = 'evening';
    var heading = document.createElement('h3');
    heading.id = 'Evening' + evening.id;
    var box = textBox(evening.title, texts.titleHint, function (text) {
      evening.title = text;
      head(evening);
      save();
    });
    box.className = 'title';
    var total = document.createElement('p');
    total.className = 'total';
    var hoards = document.createElement('ul');
    hoards.className = 'hoards';
    hoards.setAttribute('aria-labelledby', heading.id);
    li.append(heading, box, total, hoards);
    evening.group = li;
    evening.heading = heading;
    evening.box = box;
    evening.total = total;
    evening.hoards = hoards;
    return li;
  }

  // A box for a hoard's name or an evening's title, which hands `kept`
  // what it holds after each change, as the log keeps it.
  function textBox(value, hint, kept) {
    var box = document.createElement('input');
    box.type = 'text';
    box.value = value;
    box.maxLength = nameLength;
    box.placeholder = hint;
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.addEventListener('input', function () { kept(typed(box)); });
    return box;
  }

  // What a name or title box holds as the log keeps it: a pasted tab or
  // control character goes, and the caret stays after what was typed.
  function typed(box) {
    var plain = engine.plainName(box.value);
    if (plain !== box.value) {
      var caret = engine.plainName(box.value.slice(0, box.selectionStart)).length;
      box.value = plain;
      box.setSelectionRange(caret, caret);
    }
    return plain;
  }

  // The day an evening began as the log shows it; '' where it is not known.
  function dayText(date) {
    if (!date) return '';
    var parts = date.split('-').map(Number);
    return new Date(parts[0], parts[1] - 1, parts[2]).toLocaleDateString(undefined, { dateStyle: 'long' });
  }

  // The heading of an evening: its title or number, and its day, by the
  // module's rule.
  function head(evening) {
    var number = evenings.indexOf(evening) + 1;
    var text = engine.eveningHeading(evening.title, dayText(evening.date), number);
    if (evening.heading.textContent !== text) evening.heading.textContent = text;
    var label = fill(texts.titleLabel, { number: number });
    if (evening.box.getAttribute('aria-label') !== label) evening.box.setAttribute('aria-label', label);
  }

  // What an entry's hoard is worth, worked out once per entry: its total
  // as the list shows it, and in copper pieces for its evening's total
  // (none where its roll raises an error).
  function worth(entry) {
    if (entry.total === undefined) {
      var about = engine.describe(entry.seed, entry.type, 0);
      entry.total = about ? about.total : '?';
      entry.copper = about ? about.copper : null;
    }
    return entry;
  }

  // The total of an evening, written by the module from its hoards' worth.
  function totalOf(evening, hoards) {
    if (!hoards.length) {
      evening.total.textContent = texts.noHoards;
      return;
    }
    var copper = 0;
    var counted = 0;
    hoards.map(worth).forEach(function (entry) {
      if (entry.copper === null) return;
      copper += entry.copper;
      counted++;
    });
    var line = engine.totalLine(copper, counted);
    if (evening.total.textContent !== line) evening.total.textContent = line;
  }

  function item(entry) {
    if (entry.row) return entry.row;
    worth(entry);
    var row = document.createElement('li');
    row.className = 'hoard';
    entry.row = row;
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'entry';
    button.addEventListener('click', function () {
      if (!isLive()) return;
      forgetUndo();
      showAgain(entry.seed, entry.type, entries.indexOf(entry) + 1);
      // The dice and shares shown above the log push it down: the chosen
      // entry stays where the eye and the focus are.
      button.scrollIntoView({ block: 'nearest' });
    });
    var name = textBox(entry.name, texts.nameHint, function (text) {
      entry.name = text;
      save();
    });
    var remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove';
    remove.textContent = texts.remove;
    remove.addEventListener('click', function () { removeEntry(entry); });
    row.append(button, name, remove);
    entry.button = button;
    entry.box = name;
    entry.removeButton = remove;
    return row;
  }

  // Numbers a row as the entry at `index`: the oldest kept is hoard 1.
  function number(entry, index) {
    if (entry.numbered === index) return;
    entry.numbered = index;
    var text = fill(texts.entry, { number: index + 1, type: entry.type, total: entry.total });
    if (entry.button.textContent !== text) entry.button.textContent = text;
    entry.box.setAttribute('aria-label', fill(texts.nameLabel, { number: index + 1 }));
    entry.removeButton.setAttribute('aria-label', fill(texts.removeLabel, { number: index + 1 }));
  }

  // Puts each node in place under `parent`, in order, moving none that
  // stays: a box being typed in keeps its focus.
  function arrange(parent, nodes) {
    var wanted = new Set(nodes);
    Array.prototype.slice.call(parent.children).forEach(function (child) {
      if (!wanted.has(child)) child.remove();
    });
    nodes.forEach(function (node, i) {
      if (parent.children[i] !== node) parent.insertBefore(node, parent.children[i] || null);
    });
  }

  // Draws the log as it now stands, newest first, under each evening.
  function render() {
    arrange(logList, evenings.slice().reverse().map(group));
    evenings.forEach(function (evening) {
      var hoards = entries.filter(function (entry) { return entry.evening === evening.id; });
      head(evening);
      totalOf(evening, hoards);
      arrange(evening.hoards, hoards.slice().reverse().map(item));
    });
    entries.forEach(number);
    byId('LogEmpty').hidden = entries.length > 0 || evenings.length > 0;
    clearLogButton.hidden = entries.length === 0 && evenings.length === 0;
    markShown();
  }

  // The newest entry that rolls the hoard in the window, or -1.
  function shownIndex() {
    var hoard = shown();
    for (var i = entries.length - 1; hoard && i >= 0; i--) {
      if (entries[i].seed === hoard.seed && entries[i].type === hoard.type) return i;
    }
    return -1;
  }

  function markShown() {
    var index = shownIndex();
    entries.forEach(function (entry, i) {
      if (!entry.button) return;
      if (i === index) entry.button.setAttribute('aria-current', 'true');
      else entry.button.removeAttribute('aria-current');
    });
  }

  function newestEvening() { return evenings[evenings.length - 1]; }

  function beginEvening() {
    var last = newestEvening();
    evenings.push({ id: last ? last.id + 1 : 1, date: today(), title: '' });
    evenings = pruned(evenings, entries);
  }

  // A hoard rolled with Roll Treasure, and `after`, the random state its
  // press left: the next press goes on from there.
  function add(seed, type, after) {
    if (!evenings.length) beginEvening();
    entries.push({ seed: seed, type: type, name: '', evening: newestEvening().id });
    if (entries.length > MOST) {
      entries.shift();
      evenings = pruned(evenings, entries);
    }
    next = after;
    save();
    render();
  }

  function newEvening() {
    forgetUndo();
    beginEvening();
    save();
    render();
    newestEvening().box.focus();
  }

  function removeEntry(entry) {
    var index = entries.indexOf(entry);
    if (index < 0) return;
    var evening = evenings.find(function (e) { return e.id === entry.evening; });
    // Where the next press starts stays: a hoard removed never comes again.
    entries.splice(index, 1);
    evenings = pruned(evenings, entries);
    undone = { entry: entry, index: index, evening: evening };
    save();
    render();
    var name = entry.name.trim();
    byId('LogStatus').textContent = fill(texts.removed,
      { what: 'hoard ' + (index + 1) + (name ? ', ' + name : '') + ' (type ' + entry.type + ')' });
    byId('UndoButton').hidden = false;
    // The focus goes to the row now in its place, the next older hoard,
    // ready for the next removal; to Undo where none is left.
    var near = entries[index - 1] || entries[index];
    (near ? near.removeButton : byId('UndoButton')).focus();
  }

  function undo() {
    if (!undone) return;
    var back = undone;
    forgetUndo();
    if (!evenings.some(function (e) { return e.id === back.evening.id; })) {
      evenings.push(back.evening);
      evenings.sort(function (a, b) { return a.id - b.id; });
    }
    var at = Math.min(back.index, entries.length);
    entries.splice(at, 0, back.entry);
    save();
    render();
    back.entry.button.focus();
  }

  // Undo lasts until the next action.
  function forgetUndo() {
    if (!undone && byId('UndoButton').hidden) return;
    var focused = document.activeElement === byId('UndoButton');
    undone = null;
    byId('LogStatus').textContent = '';
    byId('UndoButton').hidden = true;
    if (focused) byId('LogTitle').focus();
  }

  function clear() {
    if (!entries.length && !evenings.length) return;
    var asked = entries.length === 1 ? clearLogButton.dataset.confirmOne : clearLogButton.dataset.confirm;
    if (entries.length && !window.confirm(fill(asked, { count: entries.length }))) return;
    forgetUndo();
    entries = [];
    evenings = [];
    next = null;
    say('');
    save();
    render();
    byId('LogTitle').focus();
  }

  function recordOf(entry, withEvening) {
    var record = { number: entries.indexOf(entry) + 1, seed: entry.seed, type: entry.type, name: entry.name };
    if (withEvening) {
      var evening = evenings.find(function (e) { return e.id === entry.evening; });
      record.evening = { id: evening.id, title: evening.title, date: evening.date, number: evenings.indexOf(evening) + 1 };
    }
    return record;
  }

  clearLogButton.addEventListener('click', clear);
  byId('NewEveningButton').addEventListener('click', newEvening);
  byId('UndoButton').addEventListener('click', undo);
  window.addEventListener('storage', function (event) {
    if (isLive() && (event.key === KEY || event.key === null)) follow();
  });

  return {
    load: load,
    add: add,
    markShown: markShown,
    nextState: function () { return next; },
    forgetUndo: forgetUndo,
    // Every hoard, each with its evening.
    records: function () { return entries.map(function (entry) { return recordOf(entry, true); }); },
    // The newest evening's hoards, and its number.
    recordsOfEvening: function () {
      var evening = newestEvening();
      var hoards = evening ? entries.filter(function (entry) { return entry.evening === evening.id; }) : [];
      return {
        records: hoards.map(function (entry) { return recordOf(entry, true); }),
        number: evenings.length,
        date: evening ? evening.date : ''
      };
    },
    // The hoard in the window as its entry, or as the first hoard of a
    // link where the log has none.
    recordsOfShown: function () {
      var hoard = shown();
      if (!hoard) return [];
      var index = shownIndex();
      return [index >= 0 ? recordOf(entries[index], false)
        : { number: 1, seed: hoard.seed, type: hoard.type, name: '' }];
    }
  };
}
