// The page's side of the window, appended to the engine's loader: it hands
// each press to the engine and copies what the engine wrote into the
// controls of the same names. No rule of the roll lives here.
(function () {
  'use strict';

  // The engine's limits, read from the module once it has loaded.
  var maxSeed = 0;
  var maxPresses = 0;
  var LINK_FORM = 'Links read #seed=N&presses=LETTERS, and &split=SHARES (2 to 12) where the hoard is shared out.';

  function byId(id) { return document.getElementById(id); }
  var rollButton = byId('RollButton');
  var closeButton = byId('CloseButton');
  var group = byId('TreasureTypeRadioGroup');
  var hoardLink = byId('HoardLink');
  var copyButton = byId('CopyLinkButton');
  var linkStatus = byId('LinkStatus');
  var linkError = byId('LinkError');
  var rollStatus = byId('RollStatus');
  var errorDialog = byId('ErrorDialog');
  var updateNotice = byId('UpdateNotice');
  var updateButton = byId('UpdateButton');

  var hoardWorth = byId('HoardWorth');
  var coinWeight = byId('CoinWeight');
  var diceSwitch = byId('DiceSwitch');
  var diceArea = byId('DiceArea');
  var splitCount = byId('SplitCount');
  var splitArea = byId('SplitArea');
  var exportWhat = byId('ExportWhat');
  var exportFormat = byId('ExportFormat');
  var exportStatus = byId('ExportStatus');
  var logList = byId('LogList');
  var logMessage = byId('LogMessage');
  var clearLogButton = byId('ClearLogButton');

  var outputs = [];
  var ready = false;
  var closed = false;
  // The hoard in the window, { seed, type }, or null while none is whole.
  var shown = null;

  function selectedLetter() {
    var checked = group.querySelector('input:checked');
    return checked.value.charAt(0);
  }

  // Selects a letter as a click would; the focus follows it within the group.
  function select(letter) {
    var input = group.querySelector('input[value="' + letter + '"]');
    if (!input) return;
    input.checked = true;
    if (group.contains(document.activeElement)) input.focus();
  }

  // Copies the outputs the engine changed since the last call. A list is
  // read from its first line, so its caret goes there, not where setting
  // its text left it, at the end.
  function showChanges() {
    var changes = _gildmere_take_changes();
    for (var i = 0; i < outputs.length; i++) {
      if (!(changes & (1 << i))) continue;
      outputs[i].value = UTF8ToString(_gildmere_output_text(i));
      if (outputs[i].tagName === 'TEXTAREA') {
        outputs[i].setSelectionRange(0, 0);
        outputs[i].scrollTop = 0;
      }
    }
    listBars.update();
  }

  // Says the hoard on screen whole, as the module words it: how it came
  // there (a press, or hoard `number` of the log shown again), each field by
  // its name, and its worth.
  function announce(letter, number) {
    rollStatus.textContent = UTF8ToString(_gildmere_announcement(letter.charCodeAt(0), number || 0));
  }

  // The address too holds the hoard on screen, and the split chosen for it,
  // so a reload, and with it a new version, shows it again.
  function showLink(letter) {
    placeLink(_gildmere_link_seed() >>> 0, letter);
    hoardLink.hidden = false;
    copyButton.hidden = false;
    linkStatus.textContent = '';
    succeeded();
  }

  function placeLink(seed, letter) {
    var shares = Number(splitCount.value);
    var fragment = '#seed=' + seed + '&presses=' + letter + (shares ? '&split=' + shares : '');
    hoardLink.href = fragment;
    if (window.location.hash !== fragment) window.history.replaceState(window.history.state, '', fragment);
  }

  function hideLink() {
    hoardLink.hidden = true;
    copyButton.hidden = true;
    linkStatus.textContent = '';
  }

  // A message about an action that failed goes with the next action that
  // succeeds (a roll, a hoard shown again, an export, a copied link); one
  // about what still holds, as a log this browser does not keep, stays.
  function failed(element, text) {
    element.textContent = text;
    element.classList.add('failure');
  }

  function succeeded() {
    Array.prototype.forEach.call(document.querySelectorAll('.failure'), function (element) {
      element.textContent = '';
      element.classList.remove('failure');
    });
  }

  // The window's report of an error raised in a roll: its message with a
  // full stop, then the page waits for the user again.
  // `message` as the module shows it, its full stop added.
  function reportError(message) {
    byId('ErrorText').textContent = message;
    if (errorDialog.showModal) {
      errorDialog.showModal();
      byId('ErrorOkButton').focus();
    } else {
      window.alert(message);
    }
  }

  // Makes the presses in order, as many clicks of Roll Treasure would, and
  // shows where they left the outputs; `number`, where the log's hoard of
  // that number is being shown again.
  function press(letters, number) {
    var buffer = _gildmere_presses();
    for (var i = 0; i < letters.length; i++) HEAPU8[buffer + i] = letters.charCodeAt(i);
    linkError.textContent = '';
    var completed = _gildmere_roll(letters.length);
    var error = completed ? '' : UTF8ToString(_gildmere_error());
    showChanges();
    if (completed) {
      var last = letters.charAt(letters.length - 1);
      shown = { seed: _gildmere_link_seed() >>> 0, type: last };
      showLink(last);
    } else {
      shown = null;
      hideLink();
    }
    describeShown();
    if (completed) announce(shown.type, number);
    log.markShown();
    if (!completed) reportError(error);
    return completed;
  }

  // Texts about one hoard, written by the module from the hoard rolled again:
  // null where its roll raises an error.
  function describe(seed, type, shares) {
    if (!_gildmere_describe(seed, type.charCodeAt(0), shares)) return null;
    var part = function (n) { return UTF8ToString(_gildmere_described(n)); };
    return { worth: part(0), total: part(1), dice: part(2), split: part(3), copper: Number(part(4)),
      weight: part(5) };
  }

  // The worth under the window, and the dice and shares where asked for.
  function describeShown() {
    var about = shown && describe(shown.seed, shown.type, Number(splitCount.value));
    hoardWorth.hidden = !about;
    coinWeight.hidden = !about;
    diceArea.hidden = !about || !diceSwitch.checked;
    splitArea.hidden = !about || !about.split;
    if (!about) return;
    hoardWorth.textContent = about.worth;
    coinWeight.textContent = about.weight;
    byId('DiceText').textContent = about.dice;
    byId('SplitText').textContent = about.split;
  }

  // Hands the module a text, as UTF-8; returns its length in bytes.
  function handText(text) {
    var bytes = new TextEncoder().encode(text);
    var at = _gildmere_text_buffer(bytes.length);
    HEAPU8.set(bytes, at);
    return bytes.length;
  }

  // The hoards as the chosen export writes them, each with a link to this page.
  function exportOf(records, format) {
    _gildmere_export_begin(format, handText(window.location.origin + window.location.pathname), Number(splitCount.value));
    var evening = null;
    records.forEach(function (record) {
      // An evening's heading before its first hoard; the module ends the one before.
      if (record.evening && (!evening || record.evening.id !== evening.id)) {
        evening = record.evening;
        var titleBytes = new TextEncoder().encode(evening.title).length;
        _gildmere_export_begin_evening(titleBytes, handText(evening.title + evening.date) - titleBytes);
      }
      _gildmere_export_add(record.number, record.seed, record.type.charCodeAt(0), handText(record.name));
    });
    if (evening) _gildmere_export_end_evening();
    // Read by its length: no character in it ends it early.
    var at = _gildmere_export_text();
    return new TextDecoder().decode(HEAPU8.subarray(at, at + _gildmere_export_bytes()));
  }

  // What Copy and Download take: the text, its file and what the status says.
  function chosenExport() {
    log.forgetUndo();
    var what = exportWhat.value;
    var single = what === 'hoard';
    var hoards = function (count) { return count + (count === 1 ? ' hoard' : ' hoards'); };
    var evening = what === 'evening' ? log.recordsOfEvening() : null;
    var records = single ? log.recordsOfShown() : evening ? evening.records : log.records();
    if (!records.length) {
      failed(exportStatus, single ? 'There is no hoard to export: roll one first.'
        : evening && evening.number ? 'This evening has no hoard yet: roll one first.'
          : 'The log is empty: roll a hoard first.');
      return null;
    }
    var option = exportFormat.selectedOptions[0];
    return {
      records: records,
      text: exportOf(records, Number(option.value)),
      type: option.dataset.type,
      file: (single ? 'gildmere-hoard-' + records[0].number + '-' + records[0].type
        : evening ? 'gildmere-evening-' + (evening.date || evening.number) : 'gildmere-hoards') +
        '.' + option.dataset.extension,
      what: option.textContent + ' of ' + (single ? 'hoard ' + records[0].number
        : evening ? 'evening ' + evening.number + ' (' + hoards(records.length) + ')' : hoards(records.length))
    };
  }

  var plainCopyTold = false; // the fallback is said once
  function copyExport() {
    var chosen = chosenExport();
    if (!chosen) return;
    var refused = function () {
      failed(exportStatus, 'This browser would not copy; Download gives the same text as a file.');
    };
    var copied = function (note) {
      succeeded();
      exportStatus.textContent = 'Copied the ' + chosen.what + '.' + note;
    };
    // Two flavours: a rich editor pastes the hoards' HTML, with headings,
    // lists and tables; a plain one the chosen format, as it always did.
    if (navigator.clipboard && navigator.clipboard.write && typeof ClipboardItem === 'function') {
      var html = exportOf(chosen.records, Number(exportFormat.dataset.clipboardHtml));
      var item = new ClipboardItem({
        'text/plain': new Blob([chosen.text], { type: 'text/plain' }),
        'text/html': new Blob([html], { type: 'text/html' })
      });
      navigator.clipboard.write([item]).then(function () { copied(''); }, refused);
      return;
    }
    if (!navigator.clipboard || !navigator.clipboard.writeText) return refused();
    navigator.clipboard.writeText(chosen.text).then(function () {
      copied(plainCopyTold ? '' : ' This browser copies plain text only: a rich editor gets no headings or lists.');
      plainCopyTold = true;
    }, refused);
  }

  function downloadExport() {
    var chosen = chosenExport();
    if (!chosen) return;
    var address = URL.createObjectURL(new Blob([chosen.text], { type: chosen.type + ';charset=utf-8' }));
    var anchor = document.createElement('a');
    anchor.href = address;
    anchor.download = chosen.file;
    anchor.hidden = true;
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(function () { URL.revokeObjectURL(address); }, 10000);
    succeeded();
    exportStatus.textContent = 'Downloaded the ' + chosen.what + ' as ' + chosen.file + '.';
  }

  // A name as the log keeps it and the exports write it, by the module's rule.
  function plainName(text) {
    return UTF8ToString(_gildmere_plain_name(handText(text)));
  }

  // At most 20 characters of what the link says, whole characters only.
  function shorten(text) {
    var chars = Array.from(text);
    return chars.length > 20 ? chars.slice(0, 20).join('') + '…' : text;
  }

  // A character as a message names it: itself, or its code where it would
  // not show.
  function named(c) {
    return /^[\u0000-\u001f\u007f-\u009f\u00a0\u2028\u2029]$/.test(c)
      ? 'U+' + c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')
      : '"' + c + '"';
  }

  function decoded(text) {
    try {
      return decodeURIComponent(text);
    } catch (malformed) {
      return null;
    }
  }

  // The fragment of a link, checked whole before anything is rolled: a
  // result with seed, presses and split (0 where the link gives none), an
  // error text, or null for no fragment.
  // Each name and value is decoded first, so a message names what the user
  // wrote, not how the address bar encoded it.
  function parseFragment(hash) {
    var text = hash.charAt(0) === '#' ? hash.slice(1) : hash;
    if (!text) return null;
    var fields = {};
    var parts = text.split('&');
    for (var i = 0; i < parts.length; i++) {
      var eq = parts[i].indexOf('=');
      var key = decoded(eq < 0 ? parts[i] : parts[i].slice(0, eq));
      var value = decoded(eq < 0 ? '' : parts[i].slice(eq + 1));
      if (key === null || value === null) {
        return { error: 'it has "' + shorten(parts[i]) + '", where a "%" starts no whole character. ' + LINK_FORM };
      }
      if (key !== 'seed' && key !== 'presses' && key !== 'split') {
        return { error: 'it has "' + shorten(key) + '", which is not seed, presses or split. ' + LINK_FORM };
      }
      if (Object.prototype.hasOwnProperty.call(fields, key)) {
        return { error: 'it gives ' + key + ' twice. ' + LINK_FORM };
      }
      fields[key] = value;
    }
    if (!('seed' in fields)) return { error: 'it has no seed. ' + LINK_FORM };
    if (!('presses' in fields)) return { error: 'it has no presses. ' + LINK_FORM };

    var seedText = fields.seed;
    var shownSeed = shorten(seedText);
    if (!/^[0-9]+$/.test(seedText)) {
      return { error: 'the seed "' + shownSeed + '" is not a whole number from 0 to ' + maxSeed + '.' };
    }
    if (Number(seedText) > maxSeed) {
      return { error: 'the seed ' + shownSeed + ' is out of range: it must be from 0 to ' + maxSeed + '.' };
    }
    var most = maxPresses.toLocaleString('en');
    var presses = Array.from(fields.presses);
    if (!presses.length) return { error: 'it has no presses: give 1 to ' + most + ' capital letters A to Z.' };
    if (presses.length > maxPresses) {
      return { error: 'it has ' + presses.length.toLocaleString('en') + ' presses; a link holds at most ' + most + '.' };
    }
    for (var p = 0; p < presses.length; p++) {
      var c = presses[p];
      if (c < 'A' || c > 'Z' || c.length !== 1) {
        var hint = c >= 'a' && c <= 'z' && c.length === 1 ? ' (did you mean "' + c.toUpperCase() + '"?)' : '';
        return {
          error: named(c) + ' (press ' + (p + 1) + ') is not a treasure type: presses are capital letters A to Z' + hint + '.'
        };
      }
    }
    var split = 0;
    if ('split' in fields) {
      // The choices of the split select, so the page holds no copy of the limits.
      var options = Array.prototype.map.call(splitCount.options, function (option) { return Number(option.value); });
      var fewestShares = Math.min.apply(null, options.filter(Boolean));
      var mostShares = Math.max.apply(null, options);
      var range = fewestShares + ' to ' + mostShares;
      var shownSplit = shorten(fields.split);
      if (!/^[0-9]+$/.test(fields.split)) {
        return { error: 'the split "' + shownSplit + '" is not a whole number from ' + range + '.' };
      }
      split = Number(fields.split);
      if (split < fewestShares || split > mostShares) {
        return { error: 'the split ' + shownSplit + ' is out of range: it must be from ' + range + '.' };
      }
    }
    return { seed: Number(seedText), presses: fields.presses, split: split };
  }

  function applyFragment() {
    if (!ready || closed) return;
    log.forgetUndo();
    var link = parseFragment(window.location.hash);
    if (!link) {
      linkError.textContent = '';
      return;
    }
    if (link.error) {
      failed(linkError, 'This link rolls nothing: ' + link.error);
      return;
    }
    if (link.split) splitCount.value = String(link.split);
    replay(link.seed, link.presses);
  }

  // Rolls `presses` from the random state `seed`, as a link does; `number`
  // as press() has it.
  function replay(seed, presses, number) {
    _gildmere_start(seed);
    select(presses.charAt(presses.length - 1));
    return press(presses, number);
  }

  function copyLink() {
    var url = hoardLink.href;
    var done = function () {
      succeeded();
      linkStatus.textContent = 'Link copied.';
    };
    var refused = function () { failed(linkStatus, 'Copy this link: ' + url); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(url).then(done, refused);
    } else {
      refused();
    }
  }

  // A page cannot end its browser's tab the way Close ends the program: it
  // asks the browser to close the window (allowed for an installed app's
  // window and for one a script opened) and, where the browser keeps it open,
  // ends the run there and then and says so.
  function close() {
    if (closed) return;
    closed = true;
    rollButton.disabled = true;
    window.close();
    ['Frame', 'HoardWorth', 'LinkArea', 'HoardTools', 'DiceArea', 'SplitArea', 'ExportArea', 'LogArea']
      .forEach(function (id) { byId(id).hidden = true; });
    rollStatus.textContent = '';
    var notice = byId('ClosedNotice');
    notice.hidden = false;
    notice.focus();
  }

  // The evenings' hoards, kept in this browser: for each press of Roll
  // Treasure only what rolls it again (the random state before it and its
  // type), the name the game master gives it and its evening; for each
  // evening the day it began and its title; and the random state the next
  // press starts from, so that coming back goes on with fresh hoards. They
  // are stored one JSON object a line, oldest first, so that a damaged line
  // costs only itself; the list shows them newest first, under their
  // evenings.
  var log = (function () {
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

    function fill(pattern, values) {
      return pattern.replace(/\{(\w+)\}/g, function (whole, key) {
        return Object.prototype.hasOwnProperty.call(values, key) ? values[key] : whole;
      });
    }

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
      var state = function (n) { return Number.isInteger(n) && n >= 0 && n <= maxSeed; };
      var id = function (n) { return Number.isInteger(n) && n >= 0 && n <= MOST_EVENINGS; };
      if ('next' in value) return state(value.next) ? { next: value.next } : null;
      if (!('seed' in value)) {
        var title = value.title === undefined ? '' : value.title;
        var date = value.date === undefined ? '' : value.date;
        var day = typeof date === 'string' && /^(\d{4}-\d{2}-\d{2})?$/.test(date);
        return id(value.evening) && day && soundText(title)
          ? { evening: { id: value.evening, date: date, title: plainName(title) } } : null;
      }
      var name = value.name === undefined ? '' : value.name;
      var evening = value.evening === undefined ? 0 : value.evening;
      var sound = state(value.seed) && typeof value.type === 'string' && /^[A-Z]$/.test(value.type) &&
        soundText(name) && id(evening); // as the name box counts
      return sound ? { hoard: { seed: value.seed, type: value.type, name: plainName(name), evening: evening } } : null;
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
      return _gildmere_state_after(newest.seed, newest.type.charCodeAt(0)) >>> 0;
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
      var plain = plainName(box.value);
      if (plain !== box.value) {
        var caret = plainName(box.value.slice(0, box.selectionStart)).length;
        box.value = plain;
        box.setSelectionRange(caret, caret);
      }
      return plain;
    }

    function dayText(date) {
      if (!date) return texts.noDate;
      var parts = date.split('-').map(Number);
      return new Date(parts[0], parts[1] - 1, parts[2]).toLocaleDateString(undefined, { dateStyle: 'long' });
    }

    // The heading of an evening: its title or number, and its day.
    function head(evening) {
      var number = evenings.indexOf(evening) + 1;
      var title = evening.title.trim();
      var text = fill(title ? texts.eveningTitled : texts.evening,
        { number: number, title: title, date: dayText(evening.date) });
      if (evening.heading.textContent !== text) evening.heading.textContent = text;
      var label = fill(texts.titleLabel, { number: number });
      if (evening.box.getAttribute('aria-label') !== label) evening.box.setAttribute('aria-label', label);
    }

    // What an entry's hoard is worth, worked out once per entry: its total
    // as the list shows it, and in copper pieces for its evening's total
    // (none where its roll raises an error).
    function worth(entry) {
      if (entry.total === undefined) {
        var about = describe(entry.seed, entry.type, 0);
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
      var line = UTF8ToString(_gildmere_total_line(copper, counted));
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
        if (!ready || closed) return;
        forgetUndo();
        replay(entry.seed, entry.type, entries.indexOf(entry) + 1);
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
      for (var i = entries.length - 1; shown && i >= 0; i--) {
        if (entries[i].seed === shown.seed && entries[i].type === shown.type) return i;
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
        record.evening = { id: evening.id, title: evening.title.trim() || 'Evening ' + (evenings.indexOf(evening) + 1), date: evening.date };
      }
      return record;
    }

    clearLogButton.addEventListener('click', clear);
    byId('NewEveningButton').addEventListener('click', newEvening);
    byId('UndoButton').addEventListener('click', undo);
    window.addEventListener('storage', function (event) {
      if (ready && (event.key === KEY || event.key === null)) follow();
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
        if (!shown) return [];
        var index = shownIndex();
        return [index >= 0 ? recordOf(entries[index], false)
          : { number: 1, seed: shown.seed, type: shown.type, name: '' }];
      }
    };
  })();

  function start() {
    var count = _gildmere_output_count();
    for (var i = 0; i < count; i++) {
      var id = UTF8ToString(_gildmere_output_control(i));
      var control = byId(id);
      if (!control) throw new Error('the page has no control ' + id);
      outputs.push(control);
    }
    maxSeed = _gildmere_max_seed() >>> 0;
    maxPresses = _gildmere_max_presses();
    ready = true;
    rollButton.disabled = false;
    if (window.performance && performance.mark) performance.mark('gildmere-ready');
    log.load();
    applyFragment();
  }

  // A kept log goes on where its newest press left off, whatever the window
  // showed since: a reload, a hoard shown again or a link brings no hoard
  // back.
  rollButton.addEventListener('click', function () {
    if (!ready || closed) return;
    log.forgetUndo();
    var letter = selectedLetter();
    var from = log.nextState();
    if (from !== null) _gildmere_start(from);
    if (press(letter)) log.add(shown.seed, letter, _gildmere_state_after(shown.seed, letter.charCodeAt(0)) >>> 0);
  });
  diceSwitch.addEventListener('change', describeShown);
  splitCount.addEventListener('change', function () {
    describeShown();
    if (!shown) return;
    placeLink(shown.seed, shown.type);
    // "Link copied." was about the link before.
    linkStatus.textContent = '';
  });
  byId('CopyExportButton').addEventListener('click', copyExport);
  byId('DownloadExportButton').addEventListener('click', downloadExport);
  // Like the window's, the roll button takes no focus from a click: the
  // focus stays where it was, and the next Enter does not roll again.
  rollButton.addEventListener('mousedown', function (event) { event.preventDefault(); });
  closeButton.addEventListener('click', close);
  copyButton.addEventListener('click', copyLink);
  byId('ErrorOkButton').addEventListener('click', function () { errorDialog.close(); });
  updateButton.addEventListener('click', function () { window.location.reload(); });
  window.addEventListener('hashchange', applyFragment);
  // Alt and a button's access key presses it, as in the window, whichever
  // keys the browser itself would want for access keys. A key the browser
  // has handled already is left alone: WebKit presses the button of an
  // access key itself before the page hears of the key, and focuses it too.
  // The focus goes back where it was, as after a click, or the next Enter
  // would roll again.
  var altHeld = false;
  var noteAlt = function (event) { altHeld = event.altKey; };
  document.addEventListener('keydown', noteAlt, true);
  document.addEventListener('keyup', noteAlt, true);
  rollButton.addEventListener('focus', function (event) {
    if (!altHeld) return;
    if (event.relatedTarget) event.relatedTarget.focus();
    else rollButton.blur();
  });
  var pressedByKey = null;
  document.addEventListener('keydown', function (event) {
    if (event.defaultPrevented || !event.altKey || event.ctrlKey || event.metaKey || event.key.length !== 1) return;
    var key = event.key.toLowerCase();
    var buttons = document.querySelectorAll('button[accesskey]');
    for (var i = 0; i < buttons.length; i++) {
      var button = buttons[i];
      if (button.accessKey === key && !button.disabled && button.offsetParent !== null) {
        event.preventDefault();
        pressedByKey = button;
        button.click();
        return;
      }
    }
  });
  // Chromium presses the button of an access key after the page has heard
  // the key, even where the page took the key: that second click of the
  // same press, a trusted one with no pointer, is dropped.
  document.addEventListener('keyup', function () { pressedByKey = null; }, true);
  window.addEventListener('blur', function () { pressedByKey = null; });
  document.addEventListener('click', function (event) {
    if (event.target !== pressedByKey || !event.isTrusted || event.detail !== 0) return;
    event.stopImmediatePropagation();
    event.preventDefault();
  }, true);

  // Share (share.js) asks for the hoard on screen: its link, and its text as
  // the Markdown export writes it for notes.
  document.addEventListener('gildmere-share', function (event) {
    var records = ready && !closed ? log.recordsOfShown() : [];
    if (!records.length) return;
    var notes = exportFormat.querySelector('option[data-extension="md"]');
    event.detail.url = hoardLink.href;
    event.detail.text = exportOf(records, Number(notes.value));
  });

  Module['onRuntimeInitialized'] = start;
  Module['onAbort'] = function (what) {
    linkError.textContent = 'Gildmere could not start its engine (' + what + '). Reload the page to try again; ' +
      'it needs a browser with WebAssembly.';
  };

  // A new version installs beside the one that serves this page, and the
  // page says so; the next load takes all its files from the new version.
  // The address holds the hoard on screen, so that load shows it again.
  function watchForUpdates(registration) {
    var workers = navigator.serviceWorker;
    var follow = function (worker) {
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        if (worker.state !== 'installed' || !workers.controller) return;
        updateNotice.textContent = 'A new version of Gildmere is ready: reload to use it.';
        updateButton.hidden = false;
      });
    };
    follow(registration.installing);
    registration.addEventListener('updatefound', function () { follow(registration.installing); });
  }

  // A list's scroll bar drawn by the page, where the browser's own takes no
  // room: overlay scroll bars show only while a list scrolls, and nothing
  // else would say that a list holds more than it shows. It follows the list
  // and moves it, for the eye and the pointer only: the keyboard and screen
  // readers have the list itself.
  function drawListBars() {
    var bars = Array.prototype.map.call(document.querySelectorAll('textarea.list'), function (list) {
      var part = function (name) {
        var element = document.createElement('div');
        element.className = name;
        return element;
      };
      var b = { list: list, bar: part('drawn-bar'), up: part('up'), thumb: part('thumb'), down: part('down') };
      b.bar.setAttribute('aria-hidden', 'true');
      b.bar.hidden = true;
      b.bar.append(b.up, b.thumb, b.down);
      list.after(b.bar);
      list.addEventListener('scroll', function () { place(b); });
      list.addEventListener('input', function () { place(b); });
      if (window.ResizeObserver) new ResizeObserver(function () { place(b); }).observe(list);
      follow(b);
      return b;
    });

    function place(b) {
      var list = b.list;
      var style = window.getComputedStyle(list);
      var edge = function (side) { return parseFloat(style['border' + side + 'Width']) || 0; };
      var scrolls = list.offsetParent !== null && /^(scroll|auto)$/.test(style.overflowY);
      var roomless = scrolls && list.offsetWidth - list.clientWidth - edge('Left') - edge('Right') < 2;
      if (list.classList.contains('bar-room') !== roomless) list.classList.toggle('bar-room', roomless);
      b.more = list.scrollHeight - list.clientHeight;
      b.bar.hidden = !roomless || b.more <= 1;
      if (b.bar.hidden) return;
      var box = list.getBoundingClientRect();
      var holder = list.offsetParent;
      var origin = holder.getBoundingClientRect();
      var height = box.height - edge('Top') - edge('Bottom');
      b.bar.style.top = box.top + edge('Top') - origin.top - holder.clientTop + 'px';
      b.bar.style.height = height + 'px';
      b.bar.style.left = box.right - edge('Right') - origin.left - holder.clientLeft - b.bar.offsetWidth + 'px';
      // The thumb runs between the arrows, over their edge lines, and is as
      // long against its run as the list's box against its text.
      var button = b.up.getBoundingClientRect().height;
      b.run = height - 2 * button;
      b.length = Math.max(button * 10 / 14, b.run * list.clientHeight / list.scrollHeight);
      b.thumb.style.top = button - 1 + (b.run - b.length) * Math.min(1, list.scrollTop / b.more) + 'px';
      b.thumb.style.height = b.length + 'px';
    }

    // Pressing the bar keeps the focus where it was, as the window's does.
    function follow(b) {
      var list = b.list;
      var line = function () { return parseFloat(window.getComputedStyle(list).lineHeight) || 16; };
      var from = null;
      b.bar.addEventListener('mousedown', function (event) { event.preventDefault(); });
      b.bar.addEventListener('pointerdown', function (event) {
        if (event.button !== 0) return;
        event.preventDefault();
        if (event.target === b.thumb) {
          from = { y: event.clientY, top: list.scrollTop };
          b.thumb.setPointerCapture(event.pointerId);
        } else if (event.target === b.up || event.target === b.down) {
          list.scrollTop += (event.target === b.up ? -1 : 1) * line();
        } else {
          var above = event.clientY < b.thumb.getBoundingClientRect().top;
          list.scrollTop += (above ? -1 : 1) * list.clientHeight;
        }
      });
      b.thumb.addEventListener('pointermove', function (event) {
        if (from && b.run > b.length) list.scrollTop = from.top + (event.clientY - from.y) * b.more / (b.run - b.length);
      });
      var drop = function () { from = null; };
      b.thumb.addEventListener('pointerup', drop);
      b.thumb.addEventListener('pointercancel', drop);
      b.bar.addEventListener('wheel', function (event) {
        event.preventDefault();
        list.scrollTop += event.deltaY * (event.deltaMode === 1 ? line() : event.deltaMode === 2 ? list.clientHeight : 1);
      }, { passive: false });
    }

    var update = function () { bars.forEach(place); };
    window.addEventListener('resize', update);
    return { update: update };
  }
  var listBars = drawListBars();

  // Paper takes each list whole, from a copy of its text: a text box prints
  // only what its box holds.
  window.addEventListener('beforeprint', function () {
    Array.prototype.forEach.call(document.querySelectorAll('textarea.list'), function (list) {
      var copy = byId(list.id + 'Printed');
      if (!copy) {
        copy = document.createElement('div');
        copy.id = list.id + 'Printed';
        copy.className = 'print-copy';
        list.after(copy);
      }
      copy.textContent = list.value;
    });
  });

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      // The worker's own script is always asked of the server, never of the HTTP cache.
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(watchForUpdates, function () {
        // Without it the page still works; it just needs the network.
      });
    });
  }
})();
