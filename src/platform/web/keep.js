// What the player keeps from the page: the picture as a PNG, the session as a key script that
// the headless mode replays ("Save session"), and the statistics, which the browser keeps and
// the game counts (web_main.cpp calls the object Module.grelvinKeep, which page.js hands over).
'use strict';

(function () {
  const kWidth = 320;
  const kHeight = 200;
  // The saved picture is the 4:3 picture in whole pixels: each pixel 5 wide and 6 tall.
  const kPictureScaleX = 5;
  const kPictureScaleY = 6;
  const kStatisticsKey = 'grelvin-statistics';
  const kSetAsidePrefix = 'grelvin-statistics.damaged-';
  // As much as the game takes as statistics; a larger file is refused before it is read.
  const kMostStatisticsBytes = 1 << 20;
  // A download's address is freed once the browser has surely taken it.
  const kDownloadKeptMilliseconds = 60000;

  const bar = document.getElementById('keep-bar');
  const dialog = document.getElementById('keep-dialog');
  const table = document.getElementById('keep-statistics-table');
  const status = document.getElementById('keep-status');
  const importFile = document.getElementById('keep-import-file');

  let storedText = '';
  let importedText = '';
  let saidSetAside = false;
  let saidNotKept = false;

  function say(text) {
    status.textContent = text;
  }

  function game(name) {
    const exported = window.Module && window.Module[name];
    if (typeof exported !== 'function') {
      say('The game is still loading; try again in a moment.');
      return null;
    }
    return exported;
  }

  // The local date and time as in a file name: 20261221-070512.
  function stamp() {
    const now = new Date();
    const two = (number) => String(number).padStart(2, '0');
    return `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
           `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), kDownloadKeptMilliseconds);
  }

  function savePicture() {
    const frame = window.grelvin.frame();
    const palette = window.grelvin.palette();
    const image = new ImageData(kWidth, kHeight);
    for (let at = 0; at < frame.length; ++at) {
      const colour = palette[frame[at]] || [0, 0, 0];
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
      download(blob, `grelvin-${stamp()}.png`);
      say('The picture is saved.');
    }, 'image/png');
  }

  // A file the page makes, downloaded as grelvin-DATE-TIME.EXTENSION (recording.js's too).
  window.GrelvinPage = window.GrelvinPage || {};
  window.GrelvinPage.saveFile = (blob, extension) =>
    download(blob, `grelvin-${stamp()}.${extension}`);

  document.getElementById('keep-open').addEventListener('click', () => dialog.showModal());
  document.getElementById('keep-picture').addEventListener('click', savePicture);
  document.getElementById('keep-session').addEventListener('click', () => {
    const save = game('_grelvin_save_session');
    if (save) {
      save();
    }
  });
  document.getElementById('keep-export').addEventListener('click', () => {
    download(new Blob([storedText], {type: 'text/plain'}), `grelvin-statistics-${stamp()}.txt`);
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
      window.grelvinKeep.importRefused();
      return;
    }
    file.text().then((text) => {
      const importStatistics = game('_grelvin_import_statistics');
      if (importStatistics) {
        importedText = text;
        importStatistics();
        importedText = '';
      }
    }, () => say('The browser could not read that file.'));
  });
  document.getElementById('keep-clear').addEventListener('click', () => {
    const show = game('_grelvin_show_statistics');
    if (!show || !window.confirm('Clear the statistics this browser keeps?')) {
      return;
    }
    try {
      localStorage.removeItem(kStatisticsKey);
    } catch (error) {
      // Storage refused: nothing was kept.
    }
    show();
    say('The statistics are cleared.');
  });

  window.grelvinKeep = {
    storedStatistics() {
      try {
        return localStorage.getItem(kStatisticsKey);
      } catch (error) {
        return null;
      }
    },

    setAsideStatistics() {
      const name = kSetAsidePrefix + new Date().toISOString();
      try {
        localStorage.setItem(name, localStorage.getItem(kStatisticsKey) || '');
        localStorage.removeItem(kStatisticsKey);
      } catch (error) {
        // Storage refused: the damaged text stays where it is, and is written over.
      }
      if (!saidSetAside) {
        saidSetAside = true;
        say(`The kept statistics were damaged: they are set aside as "${name}" in this ` +
            'browser\'s storage, and counting starts anew.');
      }
    },

    storeStatistics(text, shownTable) {
      storedText = text;
      table.textContent = shownTable;
      try {
        localStorage.setItem(kStatisticsKey, text);
      } catch (error) {
        if (!saidNotKept) {
          saidNotKept = true;
          say('This browser does not keep the statistics: they last as long as this page.');
        }
      }
    },

    importedText() {
      return importedText;
    },

    importRefused() {
      say('That file holds no Grel Vin statistics; the kept ones stay.');
    },

    session(script, why) {
      if (why !== '') {
        say(`No session to save: ${why}.`);
        return;
      }
      download(new Blob([script], {type: 'text/plain'}), `grelvin-${stamp()}.keys`);
      say('The session is saved: "grelvin --headless --keys-file FILE" plays it again.');
    },
  };

  bar.hidden = false;
})();
