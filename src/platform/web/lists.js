// The one-player game's puzzles: the ten built-in ones, a list that comes with the game (in the
// site's puzzles/ folder, fetched only when chosen), or a list file of the player's own (the
// file picker, or a file dropped on the page). The game reads the list with its own parser, so
// a bad file gets the same messages as on the command line; the game then goes on with the
// previous choice. A good choice is remembered in the browser; ?puzzles=NAME in the address
// chooses a shipped list, and so does #daily&puzzles=NAME, whose language today's puzzle is in.
import {readStored, removeStored, writeStored} from './page_tools.js';

export function createPuzzleLists({select, fileInput, dropTarget, status, offer}) {
  // As much as the game reads of a list: one byte more than it takes, so that a larger file is
  // still refused as too large, by the game.
  const kMostListBytes = 1024 * 1024 + 1;
  const kStorageKey = 'grelvin.puzzles';
  const kShippedNames = [...select.options].map((option) => option.value)
                            .filter((value) => value !== '' && value !== 'file');

  let current = {kind: 'builtin'};  // the choice the game plays with
  let waiting = null;               // the choice the game reads now

  function remembered() {
    try {
      const choice = JSON.parse(readStored(kStorageKey));
      if (choice && (choice.kind === 'builtin' ||
                     (choice.kind === 'shipped' && kShippedNames.includes(choice.name)) ||
                     (choice.kind === 'file' && typeof choice.name === 'string' &&
                      typeof choice.text === 'string'))) {
        return choice;
      }
    } catch (error) {
      // No storage, or something else in it: the built-in puzzles.
    }
    return {kind: 'builtin'};
  }

  function remember(choice) {
    // A file too large for the browser's storage is used now and not remembered.
    if (!writeStored(kStorageKey, JSON.stringify(choice))) {
      removeStored(kStorageKey);
    }
  }

  function showSelected(choice) {
    select.value = choice.kind === 'builtin' ? '' : choice.kind === 'shipped' ? choice.name :
                                                                                'file';
    const fileOption = select.querySelector('option[value="file"]');
    fileOption.textContent = choice.kind === 'file' ? `File: ${choice.name}` :
                                                      'Your own file\u2026';
  }

  function say(text) {
    status.textContent = text;
  }

  // Hands a choice to the game; the game answers through listRead.
  function choose(choice, bytes) {
    if (choice.kind === 'file' && choice.text === undefined) {
      choice.text = new TextDecoder().decode(bytes);  // kept if the list is good
    }
    waiting = choice;
    say(choice.kind === 'builtin' ? '' : `Reading ${choice.fileName}\u2026`);
    // A session names a shipped list as --puzzles does, and the player's own file as a file
    // beside the session.
    offer(choice.kind === 'builtin' ? '' : choice.fileName, bytes,
          choice.kind === 'shipped' ? choice.name : choice.kind === 'file' ? `./${choice.name}` : '');
  }

  async function fetchShipped(name) {
    const fileName = `${name}.txt`;
    // The lists in other languages are in a folder of their own.
    const option = [...select.options].find((shipped) => shipped.value === name);
    const folder = (option && option.dataset.folder) || '';
    const response = await fetch(`puzzles/${folder}${fileName}`);
    if (!response.ok) {
      throw new Error(`the list ${fileName} could not be loaded (${response.status})`);
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    return {choice: {kind: 'shipped', name, fileName}, bytes: bytes.subarray(0, kMostListBytes)};
  }

  async function readFile(file) {
    const bytes = new Uint8Array(await file.slice(0, kMostListBytes).arrayBuffer());
    return {choice: {kind: 'file', name: file.name || 'your file', fileName: file.name ||
                     'your file'}, bytes};
  }

  // The bytes of a choice, or null for the built-in puzzles.
  async function bytesOf(choice) {
    if (choice.kind === 'shipped') {
      return (await fetchShipped(choice.name)).bytes;
    }
    if (choice.kind === 'file') {
      return new TextEncoder().encode(choice.text);
    }
    return new Uint8Array(0);
  }

  function failed(error) {
    showSelected(current);
    say(String(error && error.message ? error.message : error));
  }

  select.addEventListener('change', () => {
    const value = select.value;
    if (value === 'file') {
      showSelected(current);
      fileInput.click();
    } else if (value === '') {
      choose({kind: 'builtin'}, new Uint8Array(0));
    } else {
      fetchShipped(value).then(({choice, bytes}) => choose(choice, bytes), failed);
    }
  });
  fileInput.addEventListener('change', () => {
    const file = fileInput.files && fileInput.files[0];
    fileInput.value = '';
    if (file) {
      readFile(file).then(({choice, bytes}) => choose(choice, bytes), failed);
    }
  });
  dropTarget.addEventListener('dragover', (event) => {
    if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    }
  });
  dropTarget.addEventListener('drop', (event) => {
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) {
      event.preventDefault();
      readFile(file).then(({choice, bytes}) => choose(choice, bytes), failed);
    }
  });

  // The game's answer for the list it read: its number of puzzles, or its messages.
  function listRead(puzzleCount, messages) {
    const choice = waiting;
    waiting = null;
    if (choice === null) {
      return;
    }
    if (puzzleCount > 0) {
      current = choice;
      remember({kind: choice.kind, name: choice.name, text: choice.text});
      showSelected(current);
      say(choice.kind === 'builtin' ? '' :
          `The one-player game picks from ${choice.fileName}: ${puzzleCount} puzzles.`);
    } else {
      showSelected(current);
      say(`${choice.fileName} cannot be used:\n${messages.trimEnd()}\n` +
          'The one-player game goes on with the puzzles it had.');
    }
  }

  // The choice to start with: #daily&puzzles=NAME or ?puzzles=NAME, else the remembered one.
  // Resolves once its bytes are waiting for the game.
  async function start() {
    const asked = new URLSearchParams(location.hash.slice(1)).get('puzzles') ??
                  new URLSearchParams(location.search).get('puzzles');
    let choice = remembered();
    if (asked !== null) {
      if (kShippedNames.includes(asked)) {
        choice = {kind: 'shipped', name: asked};
      } else {
        say(`There is no puzzle list named "${asked.slice(0, 40)}"; the lists are ` +
            `${kShippedNames.join(', ')}.`);
      }
    }
    showSelected(choice);
    if (choice.kind === 'builtin') {
      return;
    }
    try {
      const bytes = await bytesOf(choice);
      choice.fileName = choice.kind === 'shipped' ? `${choice.name}.txt` : choice.name;
      choose(choice, bytes);
    } catch (error) {
      failed(error);
    }
  }

  return {start, listRead};
}
