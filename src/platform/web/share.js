// Sharing on the page: challenge codes a friend plays (the "Make a puzzle for a friend" form, and
// links ending in #challenge=CODE) and today's puzzle (#daily) with its result to share. The game
// itself checks, makes and reads the codes and picks today's puzzle (web_main.cpp calls the
// object createShare returns, as Module.grelvinShare); this is the page's side. Everything here
// stays outside the picture, and keys typed into it never reach the game. `exported(name)` is
// the game's exported function of that name, or null while the game loads.

import {dialogOpenedBy, readStored, writeStored} from './page_tools.js';

export function createShare({exported}) {
  // The first result of each day, kept in the browser, so that playing again reports that game.
  const kResultKey = 'grelvin.dailyResult';
  // A link's code is handed to the game as it is (the game refuses long ones); more than this
  // is not even read.
  const kMostLinkCharacters = 1024;
  // As much as the game reads of a puzzle list.
  const kMostListBytes = 1024 * 1024;

  const bar = document.getElementById('share-bar');
  const status = document.getElementById('share-status');
  const statusText = document.getElementById('share-status-text');
  const statusCopy = document.getElementById('share-status-copy');
  const dialog = document.getElementById('share-dialog');
  const form = document.getElementById('share-form');
  const fields = ['share-word', 'share-category', 'share-guesses'].map(
      (id) => document.getElementById(id));
  const fault = document.getElementById('share-fault');
  const made = document.getElementById('share-made');
  const codeField = document.getElementById('share-code');
  const linkField = document.getElementById('share-link');
  const copyLink = document.getElementById('share-copy');
  const shareSheet = document.getElementById('share-sheet');
  let madeLink = '';

  function addressOf(hash) {
    return location.href.split('#')[0] + hash;
  }

  // What the address asks for.
  function opening() {
    const hash = location.hash.slice(0, kMostLinkCharacters);
    if (hash.startsWith('#challenge=')) {
      let code = hash.slice('#challenge='.length);
      try {
        code = decodeURIComponent(code);
      } catch (error) {
        // A broken escape is left as it is: the game says the code is damaged.
      }
      return {kind: 'challenge', code};
    }
    // #daily&puzzles=de: today's puzzle in the language of that list (lists.js chooses it).
    return {kind: hash === '#daily' || hash.startsWith('#daily&') ? 'daily' : 'none'};
  }

  // Today's puzzle comes from the general list, a file of the site fetched only when asked for
  // (the service worker keeps it for offline play); the game starts once it is here or has
  // failed to come, and the game's loading limit bounds the wait.
  let generalList = '';
  const ready = opening().kind !== 'daily' ?
      Promise.resolve() :
      fetch('puzzles/general.txt')
          .then((response) => {
            if (!response.ok) {
              throw new Error('HTTP status ' + response.status);
            }
            return response.arrayBuffer();
          })
          .then((bytes) => {
            generalList = new TextDecoder().decode(bytes.slice(0, kMostListBytes));
          }, () => {});

  // Another puzzle asked for in this tab (a link pasted into the address bar, the button below)
  // starts the game again with it.
  window.addEventListener('hashchange', () => location.reload());

  // Onto the clipboard; where the browser refuses, by selecting `field` and copying.
  function copyText(text, field) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      return navigator.clipboard.writeText(text).catch(() => copyBySelection(field));
    }
    copyBySelection(field);
    return Promise.resolve();
  }

  function copyBySelection(field) {
    if (field) {
      field.select();
      document.execCommand('copy');
    }
  }

  function showStatus(text, copyable) {
    statusText.textContent = text;
    statusCopy.hidden = !copyable;
    status.hidden = false;
  }
  statusCopy.addEventListener('click', () => {
    copyText(statusText.textContent, null).then(() => {
      statusCopy.textContent = 'Copied';
    });
  });

  dialogOpenedBy(document.getElementById('share-open'), dialog, {
    first: fields[0],
    opening: () => {
      fault.textContent = '';
    },
  });
  document.getElementById('share-close').addEventListener('click', () => dialog.close());
  document.getElementById('share-daily').addEventListener('click', () => {
    if (location.hash === '#daily') {
      location.reload();
    } else {
      location.hash = 'daily';
    }
  });

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const make = exported('_grelvin_make_challenge');
    if (make === null) {
      fault.textContent = 'The game is still loading; try again in a moment.';
      return;
    }
    make();
  });

  copyLink.addEventListener('click', () => {
    copyText(madeLink, linkField).then(() => {
      copyLink.textContent = 'Copied';
    });
  });
  if (navigator.share) {
    shareSheet.hidden = false;
    shareSheet.addEventListener('click', () => {
      navigator.share({title: 'Grel Vin', text: 'A Grel Vin puzzle for you', url: madeLink})
          .catch(() => {});
    });
  }

  bar.hidden = false;
  return {
    opening,
    ready,

    generalList() {
      return generalList;
    },

    dailyUnavailable() {
      showStatus('Today\'s puzzle could not be loaded. Check the connection, then try again.',
                 false);
    },

    // A code the game cannot play: `reason` says why ("this code is damaged").
    refused(reason) {
      showStatus(reason, false);
    },

    field(index) {
      return fields[index].value;
    },

    made(code, refusal) {
      fault.textContent = refusal;
      made.hidden = code === '';
      if (code !== '') {
        madeLink = addressOf('#challenge=' + code);
        codeField.value = code;
        linkField.value = madeLink;
        copyLink.textContent = 'Copy link';
      }
    },

    dailyResult(line, dayStart, languageCode) {
      const key = languageCode ? `${kResultKey}.${languageCode}` : kResultKey;
      let kept = readStored(key);
      if (kept === null || !kept.startsWith(dayStart)) {
        writeStored(key, line);
        kept = line;  // with storage refused, this game's result
      }
      showStatus(kept, true);
    },
  };
}
