// The keyboard's own way to the window's buttons: Alt and a button's key.
const rollButton = document.getElementById('RollButton');

export function listenForAccessKeys() {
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
}
