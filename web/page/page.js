// The page's side of the window, appended to the engine's loader: it hands
// each press to the engine and copies what the engine wrote into the
// controls of the same names. No rule of the roll lives here.
(function () {
  'use strict';

  // The engine's limits, read from the module once it has loaded.
  var maxSeed = 0;
  var maxPresses = 0;
  var LINK_FORM = 'Links read #seed=N&presses=LETTERS.';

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

  var outputs = [];
  var ready = false;
  var closed = false;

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

  // Copies the outputs the engine changed since the last call.
  function showChanges() {
    var changes = _gildmere_take_changes();
    for (var i = 0; i < outputs.length; i++) {
      if (changes & (1 << i)) outputs[i].value = UTF8ToString(_gildmere_output_text(i));
    }
  }

  function announce(letter) {
    var said = [];
    outputs.forEach(function (output) {
      var label = output.getAttribute('aria-label');
      if (output.tagName === 'OUTPUT' && label && output.value.trim()) {
        said.push(label + ' ' + output.value);
      }
    });
    rollStatus.textContent = 'Rolled type ' + letter + ': ' + said.join(', ') + '.';
  }

  // The address too holds the hoard on screen, so a reload, and with it a
  // new version, shows it again.
  function showLink(letter) {
    var seed = _gildmere_link_seed() >>> 0;
    var fragment = '#seed=' + seed + '&presses=' + letter;
    hoardLink.href = fragment;
    if (window.location.hash !== fragment) window.history.replaceState(window.history.state, '', fragment);
    hoardLink.hidden = false;
    copyButton.hidden = false;
    linkStatus.textContent = '';
  }

  function hideLink() {
    hoardLink.hidden = true;
    copyButton.hidden = true;
    linkStatus.textContent = '';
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
  // shows where they left the outputs.
  function press(letters) {
    var buffer = _gildmere_presses();
    for (var i = 0; i < letters.length; i++) HEAPU8[buffer + i] = letters.charCodeAt(i);
    linkError.textContent = '';
    var completed = _gildmere_roll(letters.length);
    showChanges();
    if (completed) {
      var last = letters.charAt(letters.length - 1);
      showLink(last);
      announce(last);
    } else {
      hideLink();
      reportError(UTF8ToString(_gildmere_error()));
    }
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
  // result with seed and presses, an error text, or null for no fragment.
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
      if (key !== 'seed' && key !== 'presses') {
        return { error: 'it has "' + shorten(key) + '", which is neither seed nor presses. ' + LINK_FORM };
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
    return { seed: Number(seedText), presses: fields.presses };
  }

  function applyFragment() {
    if (!ready || closed) return;
    var link = parseFragment(window.location.hash);
    if (!link) {
      linkError.textContent = '';
      return;
    }
    if (link.error) {
      linkError.textContent = 'This link rolls nothing: ' + link.error;
      return;
    }
    _gildmere_start(link.seed);
    select(link.presses.charAt(link.presses.length - 1));
    press(link.presses);
  }

  function copyLink() {
    var url = hoardLink.href;
    var done = function () { linkStatus.textContent = 'Link copied.'; };
    var failed = function () { linkStatus.textContent = 'Copy this link: ' + url; };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(url).then(done, failed);
    } else {
      failed();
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
    byId('Frame').hidden = true;
    byId('LinkArea').hidden = true;
    rollStatus.textContent = '';
    var notice = byId('ClosedNotice');
    notice.hidden = false;
    notice.focus();
  }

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
    applyFragment();
  }

  rollButton.addEventListener('click', function () {
    if (ready && !closed) press(selectedLetter());
  });
  // Like the window's, the roll button takes no focus from a click: the
  // focus stays where it was, and the next Enter does not roll again.
  rollButton.addEventListener('mousedown', function (event) { event.preventDefault(); });
  closeButton.addEventListener('click', close);
  copyButton.addEventListener('click', copyLink);
  byId('ErrorOkButton').addEventListener('click', function () { errorDialog.close(); });
  updateButton.addEventListener('click', function () { window.location.reload(); });
  window.addEventListener('hashchange', applyFragment);
  // Alt and a button's access key presses it, as in the window, whichever
  // keys the browser itself would want for access keys.
  document.addEventListener('keydown', function (event) {
    if (!event.altKey || event.ctrlKey || event.metaKey || event.key.length !== 1) return;
    var key = event.key.toLowerCase();
    var buttons = document.querySelectorAll('button[accesskey]');
    for (var i = 0; i < buttons.length; i++) {
      var button = buttons[i];
      if (button.accessKey === key && !button.disabled && button.offsetParent !== null) {
        event.preventDefault();
        button.click();
        return;
      }
    }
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

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      // The worker's own script is always asked of the server, never of the HTTP cache.
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(watchForUpdates, function () {
        // Without it the page still works; it just needs the network.
      });
    });
  }
})();
