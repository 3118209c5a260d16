// Small helpers the page's modules share: the browser's storage, which may refuse (private
// windows, a full quota), files handed to the player, dialogs, and text copied into the game's
// memory.

// The stored text under `key`, or null when there is none or no storage.
export function readStored(key) {
  try {
    return localStorage.getItem(key);
  } catch (error) {
    return null;
  }
}

// Whether the browser kept `value` under `key`.
export function writeStored(key, value) {
  try {
    localStorage.setItem(key, value);
    return true;
  } catch (error) {
    return false;
  }
}

export function removeStored(key) {
  try {
    localStorage.removeItem(key);
  } catch (error) {
    // No storage: nothing was kept.
  }
}

// A checkbox remembered in the browser as on or off; without storage it lasts as long as the
// page. `changed(on)` hears the player's changes and the remembered state at the start.
export function rememberedSwitch(input, key, fallback, changed = () => {}) {
  const stored = readStored(key);
  input.checked = stored === null ? fallback : stored === 'on';
  input.addEventListener('change', () => {
    writeStored(key, input.checked ? 'on' : 'off');
    changed(input.checked);
  });
  changed(input.checked);
  return input;
}

export function messageOf(error) {
  return String(error && error.message ? error.message : error);
}

// The local date and time as in a file name: 20261221-070512.
function stamp() {
  const now = new Date();
  const two = (number) => String(number).padStart(2, '0');
  return `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
         `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
}

// A download's address is freed once the browser has surely taken it.
const kDownloadKeptMilliseconds = 60000;

// A file the page makes, downloaded as grelvin-[KIND-]DATE-TIME.EXTENSION.
export function saveFile(blob, extension, kind = '') {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = `grelvin-${kind === '' ? '' : kind + '-'}${stamp()}.${extension}`;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), kDownloadKeptMilliseconds);
}

// A dialog opened by its button, by key, tap or click alike: the focus goes into the dialog (to
// `first`, else its first control), Escape closes it, and the focus comes back to the button.
export function dialogOpenedBy(button, dialog, {first = null, opening = () => {}} = {}) {
  button.addEventListener('click', (event) => {
    event.stopPropagation();  // a click keeps its focus in the dialog
    opening();
    dialog.showModal();
    (first || dialog.querySelector('input, select, button')).focus();
  });
  dialog.addEventListener('close', () => button.focus());
  return dialog;
}

// Copies `text` as UTF-8 (or bytes, a Uint8Array, as they are) into the game's memory `heap` at
// `address`, at most `capacity` bytes, and returns its whole length in bytes (-1 for null: no
// text at all). The game's side asks with no room first to learn the length (page_text.h).
export function copyTextIntoGame(heap, text, address, capacity) {
  if (text === null || text === undefined) {
    return -1;
  }
  const bytes = text instanceof Uint8Array ? text : new TextEncoder().encode(text);
  if (capacity > 0) {
    heap.set(bytes.subarray(0, capacity), address);
  }
  return bytes.length;
}
