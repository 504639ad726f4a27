// A list's scroll bar drawn by the page, where the browser's own takes no
// room: overlay scroll bars show only while a list scrolls, and nothing
// else would say that a list holds more than it shows. It follows the list
// and moves it, for the eye and the pointer only: the keyboard and screen
// readers have the list itself.
export function drawListBars() {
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
