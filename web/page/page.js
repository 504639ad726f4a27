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
    return { worth: part(0), total: part(1), dice: part(2), split: part(3) };
  }

  // The worth under the window, and the dice and shares where asked for.
  function describeShown() {
    var about = shown && describe(shown.seed, shown.type, Number(splitCount.value));
    hoardWorth.hidden = !about;
    diceArea.hidden = !about || !diceSwitch.checked;
    splitArea.hidden = !about || !about.split;
    if (!about) return;
    hoardWorth.textContent = about.worth;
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
    records.forEach(function (record) {
      _gildmere_export_add(record.number, record.seed, record.type.charCodeAt(0), handText(record.name));
    });
    // Read by its length: no character in it ends it early.
    var at = _gildmere_export_text();
    return new TextDecoder().decode(HEAPU8.subarray(at, at + _gildmere_export_bytes()));
  }

  // What Copy and Download take: the text, its file and what the status says.
  function chosenExport() {
    var single = exportWhat.value !== 'log';
    var records = single ? log.recordsOfShown() : log.records();
    if (!records.length) {
      failed(exportStatus, single
        ? 'There is no hoard to export: roll one first.' : 'The log is empty: roll a hoard first.');
      return null;
    }
    var option = exportFormat.selectedOptions[0];
    return {
      text: exportOf(records, Number(option.value)),
      type: option.dataset.type,
      file: (single ? 'gildmere-hoard-' + records[0].number + '-' + records[0].type : 'gildmere-hoards') +
        '.' + option.dataset.extension,
      what: option.textContent + ' of ' + (single ? 'hoard ' + records[0].number : records.length +
        (records.length === 1 ? ' hoard' : ' hoards'))
    };
  }

  function copyExport() {
    var chosen = chosenExport();
    if (!chosen) return;
    var refused = function () {
      failed(exportStatus, 'This browser would not copy; Download gives the same text as a file.');
    };
    if (!navigator.clipboard || !navigator.clipboard.writeText) return refused();
    navigator.clipboard.writeText(chosen.text).then(function () {
      succeeded();
      exportStatus.textContent = 'Copied the ' + chosen.what + '.';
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

  // The evening's hoards, kept in this browser: for each press of Roll
  // Treasure only what rolls it again (the random state before it and its
  // type) and the name the game master gives it. They are stored one JSON
  // object a line, oldest first, so that a damaged line costs only its own
  // hoard; the list shows them newest first.
  var log = (function () {
    // One log for the folder, whether the page was opened as "/" or as
    // "/index.html"; logs kept under the second address are taken over.
    var folder = window.location.pathname.replace(/\/index\.html$/, '/');
    var KEY = 'gildmere-log ' + folder;
    var FORMER_KEY = /\/$/.test(folder) ? 'gildmere-log ' + folder + 'index.html' : null;
    var MOST = 1000; // hoards kept; past that the oldest goes
    var LONGEST_LINE = 1000; // longer is no hoard this page stored
    var nameLength = Number(logList.dataset.nameLength);
    var entries = [];
    // The stored text this page last read or wrote: a storage event that
    // brings nothing new (or one of this page's own writes, late) is no change.
    var known = null;

    function say(text) { logMessage.textContent = text; }

    function fill(pattern, values) {
      return pattern.replace(/\{(\w+)\}/g, function (whole, key) {
        return Object.prototype.hasOwnProperty.call(values, key) ? values[key] : whole;
      });
    }

    function entryOf(line) {
      if (line.length > LONGEST_LINE) return null;
      var value;
      try {
        value = JSON.parse(line);
      } catch (malformed) {
        return null;
      }
      if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
      var name = value.name === undefined ? '' : value.name;
      var sound = Number.isInteger(value.seed) && value.seed >= 0 && value.seed <= maxSeed &&
        typeof value.type === 'string' && /^[A-Z]$/.test(value.type) &&
        typeof name === 'string' && name.length <= nameLength; // as the name box counts
      return sound ? { seed: value.seed, type: value.type, name: plainName(name) } : null;
    }

    // The stored text's sound entries, the newest MOST of them, and how many
    // lines were damaged and how many entries too old.
    function parse(text) {
      var kept = [];
      var damaged = 0;
      (text || '').split('\n').forEach(function (line) {
        if (!line.trim()) return;
        var entry = entryOf(line);
        if (entry) kept.push(entry);
        else damaged++;
      });
      var over = Math.max(0, kept.length - MOST);
      return { entries: kept.slice(over), damaged: damaged, over: over };
    }

    function save() {
      try {
        if (entries.length) {
          known = entries.map(function (entry) {
            return JSON.stringify({ seed: entry.seed, type: entry.type, name: entry.name });
          }).join('\n');
          window.localStorage.setItem(KEY, known);
        } else {
          known = null;
          window.localStorage.removeItem(KEY);
        }
      } catch (refused) {
        say('This browser did not keep the log (' + refused.name + '): the hoards listed go when the page closes.');
      }
    }

    // Reads the stored log, keeping every sound entry and saying in one line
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
    // so a name being typed here keeps its box, focus and caret, and only
    // entries new here cost a roll for their worth. What this page said
    // about the log when it loaded stays said.
    function follow() {
      var text = null;
      try {
        text = window.localStorage.getItem(KEY);
      } catch (refused) {
        return;
      }
      if (text === known) return;
      known = text;
      var fresh = parse(text).entries;
      // How many of the oldest went: the fewest after which the rest line up.
      var gone = 0;
      while (gone < entries.length && !linesUp(gone, fresh)) gone++;
      var staying = Math.min(entries.length - gone, fresh.length);
      entries.forEach(function (entry, i) {
        if (i < gone || i >= gone + staying) entry.row.remove();
      });
      var next = entries.slice(gone, gone + staying);
      next.forEach(function (entry, i) {
        if (entry.name === fresh[i].name) return;
        entry.name = fresh[i].name;
        var box = entry.row.lastChild;
        if (box !== document.activeElement) box.value = entry.name;
      });
      entries = next.concat(fresh.slice(staying));
      if (gone) next.forEach(function (entry, i) { number(entry.row, i); });
      for (var i = staying; i < entries.length; i++) logList.insertBefore(item(i), logList.firstChild);
      byId('LogEmpty').hidden = entries.length > 0;
      clearLogButton.hidden = entries.length === 0;
      markShown();
    }

    function linesUp(gone, fresh) {
      for (var i = gone, j = 0; i < entries.length && j < fresh.length; i++, j++) {
        if (entries[i].seed !== fresh[j].seed || entries[i].type !== fresh[j].type) return false;
      }
      return true;
    }

    function item(index) {
      var entry = entries[index];
      // Worked out once per entry: the list is drawn again whole when the
      // oldest entry goes.
      if (entry.total === undefined) {
        var about = describe(entry.seed, entry.type, 0);
        entry.total = about ? about.total : '?';
      }
      var row = document.createElement('li');
      entry.row = row;
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'entry';
      button.addEventListener('click', function () {
        if (!ready || closed) return;
        replay(entry.seed, entry.type, Number(row.dataset.index) + 1);
        // The dice and shares shown above the log push it down: the chosen
        // entry stays where the eye and the focus are.
        button.scrollIntoView({ block: 'nearest' });
      });
      var name = document.createElement('input');
      name.type = 'text';
      name.value = entry.name;
      name.maxLength = nameLength;
      name.placeholder = logList.dataset.nameHint;
      name.autocomplete = 'off';
      name.spellcheck = false;
      name.addEventListener('input', function () {
        // A pasted tab or control character goes; the caret stays after
        // what was typed.
        var plain = plainName(name.value);
        if (plain !== name.value) {
          var caret = plainName(name.value.slice(0, name.selectionStart)).length;
          name.value = plain;
          name.setSelectionRange(caret, caret);
        }
        entry.name = plain;
        save();
      });
      row.append(button, name);
      number(row, index);
      return row;
    }

    // Numbers a row as the entry at `index`: the oldest kept is hoard 1.
    function number(row, index) {
      var entry = entries[index];
      row.dataset.index = index;
      row.firstChild.textContent = fill(logList.dataset.entry, { number: index + 1, type: entry.type, total: entry.total });
      row.lastChild.setAttribute('aria-label', fill(logList.dataset.nameLabel, { number: index + 1 }));
    }

    function render() {
      logList.textContent = '';
      for (var i = entries.length - 1; i >= 0; i--) logList.appendChild(item(i));
      byId('LogEmpty').hidden = entries.length > 0;
      clearLogButton.hidden = entries.length === 0;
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
      Array.prototype.forEach.call(logList.children, function (row) {
        var button = row.firstChild;
        if (Number(row.dataset.index) === index) button.setAttribute('aria-current', 'true');
        else button.removeAttribute('aria-current');
      });
    }

    function add(seed, type) {
      entries.push({ seed: seed, type: type, name: '' });
      if (entries.length > MOST) {
        // The oldest goes and the rest move up a number; rows with their
        // name boxes are dear to make, so they are kept.
        entries.shift();
        logList.lastChild.remove();
        Array.prototype.forEach.call(logList.children, function (row) {
          number(row, Number(row.dataset.index) - 1);
        });
      }
      save();
      logList.insertBefore(item(entries.length - 1), logList.firstChild);
      byId('LogEmpty').hidden = true;
      clearLogButton.hidden = false;
      markShown();
    }

    function clear() {
      if (!entries.length) return;
      if (!window.confirm(fill(clearLogButton.dataset.confirm, { count: entries.length }))) return;
      entries = [];
      say('');
      save();
      render();
      byId('LogTitle').focus();
    }

    function recordOf(entry, index) {
      return { number: index + 1, seed: entry.seed, type: entry.type, name: entry.name };
    }

    clearLogButton.addEventListener('click', clear);
    window.addEventListener('storage', function (event) {
      if (ready && (event.key === KEY || event.key === null)) follow();
    });

    return {
      load: load,
      add: add,
      markShown: markShown,
      records: function () { return entries.map(recordOf); },
      // The hoard in the window as its entry, or as the first hoard of a
      // link where the log has none.
      recordsOfShown: function () {
        if (!shown) return [];
        var index = shownIndex();
        return [index >= 0 ? recordOf(entries[index], index) : recordOf({ seed: shown.seed, type: shown.type, name: '' }, 0)];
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

  rollButton.addEventListener('click', function () {
    if (!ready || closed) return;
    var letter = selectedLetter();
    if (press(letter)) log.add(shown.seed, letter);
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
