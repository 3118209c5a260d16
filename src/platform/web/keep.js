// What the player keeps from the page: the picture as a PNG, the session as a key script that
// the headless mode replays ("Save session"), and the statistics, which the browser keeps and
// the game counts (web_main.cpp calls the object createKeep returns, as Module.grelvinKeep).
// `exported(name)` is the game's exported function of that name, or null while the game loads;
// `frame()` and `palette()` the picture now shown.

import {dialogOpenedBy, readStored, removeStored, saveFile, writeStored} from './page_tools.js';

const kWidth = 320;
const kHeight = 200;
// The saved picture is the 4:3 picture in whole pixels: each pixel 5 wide and 6 tall.
const kPictureScaleX = 5;
const kPictureScaleY = 6;
const kStatisticsKey = 'grelvin-statistics';
const kSetAsidePrefix = 'grelvin-statistics.damaged-';
// As much as the game takes as statistics; a larger file is refused before it is read.
const kMostStatisticsBytes = 1 << 20;

export function createKeep({exported, frame, palette}) {
  const dialog = document.getElementById('keep-dialog');
  const table = document.getElementById('keep-statistics-table');
  const status = document.getElementById('keep-status');
  const importFile = document.getElementById('keep-import-file');

  // The counts as the game last stored them, kept or not.
  let storedText = '';
  let importedText = '';
  let importRefused = false;
  // Whether the browser kept the counts the game last stored.
  let lastKept = true;
  // Damaged statistics that could not be set aside (the storage is full) stay where they are,
  // and nothing writes over them: this page's counts then last as long as the page.
  let damagedLeftInPlace = false;
  let saidSetAside = false;
  let saidNotKept = false;

  function say(text) {
    status.textContent = text;
  }

  function game(name) {
    const call = exported(name);
    if (call === null) {
      say('The game is still loading; try again in a moment.');
    }
    return call;
  }

  function savePicture() {
    const shown = frame();
    const colours = palette();
    const image = new ImageData(kWidth, kHeight);
    for (let at = 0; at < shown.length; ++at) {
      const colour = colours[shown[at]] || [0, 0, 0];
      image.data.set([colour[0], colour[1], colour[2], 255], 4 * at);
    }
    const small = document.createElement('canvas');
    small.width = kWidth;
    small.height = kHeight;
    small.getContext('2d').putImageData(image, 0, 0);
    const picture = document.createElement('canvas');
    picture.width = kWidth * kPictureScaleX;
    picture.height = kHeight * kPictureScaleY;
    const context = picture.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(small, 0, 0, picture.width, picture.height);
    picture.toBlob((blob) => {
      if (blob === null) {
        say('The browser could not make the picture.');
        return;
      }
      saveFile(blob, 'png');
      say('The picture is saved.');
    }, 'image/png');
  }

  dialogOpenedBy(document.getElementById('keep-open'), dialog);
  document.getElementById('keep-picture').addEventListener('click', savePicture);
  document.getElementById('keep-session').addEventListener('click', () => {
    const save = game('_grelvin_save_session');
    if (save) {
      save();
    }
  });
  document.getElementById('keep-export').addEventListener('click', () => {
    saveFile(new Blob([storedText], {type: 'text/plain'}), 'txt', 'statistics');
    say('The statistics are saved.');
  });
  document.getElementById('keep-import').addEventListener('click', () => importFile.click());
  importFile.addEventListener('change', () => {
    const file = importFile.files[0];
    importFile.value = '';
    if (!file) {
      return;
    }
    if (file.size > kMostStatisticsBytes) {
      keep.importRefused();
      return;
    }
    file.text().then((text) => {
      const importStatistics = game('_grelvin_import_statistics');
      if (!importStatistics) {
        return;
      }
      importedText = text;
      importRefused = false;
      importStatistics();
      importedText = '';
      if (!importRefused) {
        say(lastKept ? 'The statistics are imported.' :
                       'The statistics are imported, but the browser\'s storage is full: ' +
                       'they last as long as this page.');
      }
    }, () => say('The browser could not read that file.'));
  });
  document.getElementById('keep-clear').addEventListener('click', () => {
    const show = game('_grelvin_show_statistics');
    if (!show || !window.confirm('Clear the statistics this browser keeps?')) {
      return;
    }
    removeStored(kStatisticsKey);
    damagedLeftInPlace = false;
    show();
    say('The statistics are cleared.');
  });

  const keep = {
    storedStatistics() {
      if (damagedLeftInPlace) {
        return storedText === '' ? null : storedText;
      }
      return readStored(kStatisticsKey);
    },

    // The kept statistics are damaged: kept aside under another name, counting starts anew.
    setAsideStatistics() {
      const name = kSetAsidePrefix + new Date().toISOString();
      if (writeStored(name, readStored(kStatisticsKey) || '')) {
        removeStored(kStatisticsKey);
      } else {
        damagedLeftInPlace = true;
        storedText = '';
      }
      if (saidSetAside) {
        return;
      }
      saidSetAside = true;
      say(damagedLeftInPlace ?
          'The kept statistics are damaged, and this browser\'s storage is too full to set ' +
          'them aside: they stay as they are, and this page counts its games only until it ' +
          'closes. Free some of the browser\'s storage, then reload.' :
          `The kept statistics were damaged: they are set aside as "${name}" in this ` +
          'browser\'s storage, and counting starts anew.');
    },

    storeStatistics(text, shownTable) {
      storedText = text;
      table.textContent = shownTable;
      lastKept = !damagedLeftInPlace && writeStored(kStatisticsKey, text);
      if (!lastKept && !damagedLeftInPlace && !saidNotKept) {
        saidNotKept = true;
        say('This browser does not keep the statistics: they last as long as this page.');
      }
    },

    importedText() {
      return importedText;
    },

    importRefused() {
      importRefused = true;
      say('That file holds no Grel Vin statistics; the kept ones stay.');
    },

    session(script, why) {
      if (why !== '') {
        say(`No session to save: ${why}.`);
        return;
      }
      saveFile(new Blob([script], {type: 'text/plain'}), 'keys');
      say('The session is saved: "grelvin --headless --keys-file FILE" plays it again.');
    },
  };

  document.getElementById('keep-bar').hidden = false;
  return keep;
}
