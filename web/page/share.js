// Share: where the browser can hand things to another app (a messenger,
// notes), a button beside Copy link hands over the hoard on screen: its link,
// and its text as notes take it, the worth among it. Elsewhere there is no
// such button, and Copy link stays alone.

// The page's script answers with the hoard on screen, or leaves it empty.
function hoardToShare() {
  const request = new CustomEvent('gildmere-share', { detail: {} });
  document.dispatchEvent(request);
  return request.detail;
}

export function offerShare() {
  const button = document.getElementById('ShareButton');
  const status = document.getElementById('LinkStatus');
  if (typeof navigator.share !== 'function') return;
  button.hidden = false;
  button.addEventListener('click', async () => {
    const { url, text } = hoardToShare();
    if (!url) return;
    status.textContent = '';
    try {
      await navigator.share({ title: document.title, text, url });
    } catch (error) {
      // Closing the share sheet is no failure.
      if (error.name !== 'AbortError') status.textContent = 'This browser would not share it: Copy link gives the link.';
    }
  });
}
