// The page's messages about what the game master did. A message about an
// action that failed goes with the next action that succeeds (a roll, a
// hoard shown again, an export, a copied link); one about what still holds,
// as a log this browser does not keep, stays.
export function failed(element, text) {
  element.textContent = text;
  element.classList.add('failure');
}

export function succeeded() {
  for (const element of document.querySelectorAll('.failure')) {
    element.textContent = '';
    element.classList.remove('failure');
  }
}
