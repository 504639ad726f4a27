// Share: where the browser can hand things to another app (a messenger,
// notes), a button beside Copy link hands over the hoard on screen: its link,
// and its text as notes take it, the worth among it. Elsewhere there is no
// such button, and Copy link stays alone.
const button = document.getElementById('ShareButton');
const status = document.getElementById('LinkStatus');

// `hoardToShare()` gives the hoard on screen as { url, text }, or null.
export function offerShare(hoardToShare) {
  if (typeof navigator.share !== 'function') return;
  button.hidden = false;
  button.addEventListener('click', async () => {
    const hoard = hoardToShare();
    if (!hoard) return;
    const { url, text } = hoard;
    status.textContent = '';
    try {
      await navigator.share({ title: document.title, text, url });
    } catch (error) {
      // Closing the share sheet is no failure.
      if (error.name !== 'AbortError') status.textContent = 'This browser would not share it: Copy link gives the link.';
    }
  });
}
