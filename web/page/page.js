// The page's side of the window, appended to the engine's loader: it hands
// each press to the engine and copies what the engine wrote into the
// controls of the same names. No rule of the roll lives here.
(function () {
  'use strict';

  var MAX_SEED = 4294967295;
  var MAX_PRESSES = 10000;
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

  function showLink(letter) {
    var seed = _gildmere_link_seed() >>> 0;
    hoardLink.href = '#seed=' + seed + '&presses=' + letter;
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
  function reportError(message) {
    byId('ErrorText').textContent = message + '.';
    if (errorDialog.showModal) {
      errorDialog.showModal();
      byId('ErrorOkButton').focus();
    } else {
      window.alert(message + '.');
    }
  }

  // Makes the presses in order, as many clicks of Roll Treasure would, and
  // shows where they left the outputs.
  function press(letters) {
    var buffer = _gildmere_presses();
    for (var i = 0; i < letters.length; i++) HEAPU8[buffer + i] = letters.charCodeAt(i);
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

  // The fragment of a link, checked whole before anything is rolled: a
  // result with seed and presses, an error text, or null for no fragment.
  function parseFragment(hash) {
    var text = hash.charAt(0) === '#' ? hash.slice(1) : hash;
    if (!text) return null;
    var fields = {};
    var parts = text.split('&');
    for (var i = 0; i < parts.length; i++) {
      var eq = parts[i].indexOf('=');
      var key = eq < 0 ? parts[i] : parts[i].slice(0, eq);
      if (key !== 'seed' && key !== 'presses') {
        var shown = key.length > 20 ? key.slice(0, 20) + '…' : key;
        return { error: 'it has "' + shown + '", which is neither seed nor presses. ' + LINK_FORM };
      }
      if (Object.prototype.hasOwnProperty.call(fields, key)) {
        return { error: 'it gives ' + key + ' twice. ' + LINK_FORM };
      }
      fields[key] = eq < 0 ? '' : parts[i].slice(eq + 1);
    }
    if (!('seed' in fields)) return { error: 'it has no seed. ' + LINK_FORM };
    if (!('presses' in fields)) return { error: 'it has no presses. ' + LINK_FORM };

    var seedText = fields.seed;
    var shownSeed = seedText.length > 20 ? seedText.slice(0, 20) + '…' : seedText;
    if (!/^[0-9]+$/.test(seedText)) {
      return { error: 'the seed "' + shownSeed + '" is not a whole number from 0 to ' + MAX_SEED + '.' };
    }
    if (Number(seedText) > MAX_SEED) {
      return { error: 'the seed ' + shownSeed + ' is out of range: it must be from 0 to ' + MAX_SEED + '.' };
    }
    var presses = fields.presses;
    if (!presses) return { error: 'it has no presses: give 1 to 10,000 capital letters A to Z.' };
    if (presses.length > MAX_PRESSES) {
      return { error: 'it has ' + presses.length.toLocaleString('en') + ' presses; a link holds at most 10,000.' };
    }
    for (var p = 0; p < presses.length; p++) {
      var c = presses.charAt(p);
      if (c < 'A' || c > 'Z') {
        var hint = c >= 'a' && c <= 'z' ? ' (did you mean "' + c.toUpperCase() + '"?)' : '';
        return {
          error: '"' + c + '" (press ' + (p + 1) + ') is not a treasure type: presses are capital letters A to Z' + hint + '.'
        };
      }
    }
    return { seed: Number(seedText), presses: presses };
  }

  function applyFragment() {
    if (!ready || closed) return;
    var link = parseFragment(window.location.hash);
    if (!link) return;
    if (link.error) {
      linkError.textContent = 'This link rolls nothing: ' + link.error;
      return;
    }
    linkError.textContent = '';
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
    ready = true;
    rollButton.disabled = false;
    if (window.performance && performance.mark) performance.mark('gildmere-ready');
    applyFragment();
  }

  rollButton.addEventListener('click', function () {
    if (ready && !closed) press(selectedLetter());
  });
  closeButton.addEventListener('click', close);
  copyButton.addEventListener('click', copyLink);
  byId('ErrorOkButton').addEventListener('click', function () { errorDialog.close(); });
  window.addEventListener('hashchange', applyFragment);
  // Alt and a button's access key presses it, as in the window, whichever
  // keys the browser itself would want for access keys.
  document.addEventListener('keydown', function (event) {
    if (!event.altKey || event.ctrlKey || event.metaKey || event.key.length !== 1) return;
    var button = document.querySelector('button[accesskey="' + event.key.toLowerCase() + '"]');
    if (button && !button.disabled && button.offsetParent !== null) {
      event.preventDefault();
      button.click();
    }
  });

  Module['onRuntimeInitialized'] = start;
  Module['onAbort'] = function (what) {
    linkError.textContent = 'Gildmere could not start its engine (' + what + '). Reload the page to try again; ' +
      'it needs a browser with WebAssembly.';
  };

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function () {
        // Without it the page still works; it just needs the network.
      });
    });
  }
})();
