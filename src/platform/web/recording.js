// "Record" / "Stop" beside "Save & stats": what is played between the two presses, as a GIF
// download. The recording is made by the game's own GIF recorder (recorder_main.cpp, built as
// recorder.js and recorder.wasm), loaded when the player first records, at the scale of the
// window's recorder and timed by the game's clock, so that it holds the frames and delays of a
// headless --record of the same keys. page.js hands over each picture the game shows while a
// recording runs (picture()), and the picture shown when Record is pressed (latest()).
import {messageOf, saveFile} from './page_tools.js';

export function createRecording({button, status, latest}) {
  const kPixelCount = 320 * 200;
  // The window's recorder's scale: each game pixel 2 by 2.
  const kScaleAcross = 2;
  const kScaleDown = 2;
  // Pictures kept while the recorder loads, at most (64 KB each): it loads in well under a
  // second from the page's own site or its offline copy.
  const kMostPicturesWhileLoading = 256;

  let scriptLoading = null;    // the promise of recorder.js, once asked for
  let recorderLoading = null;  // the promise of a running recorder program
  let recorder = null;         // the loaded program
  let running = false;         // between Record and Stop
  let waiting = null;          // pictures shown before the recorder was ready, while it loads
  let stopping = false;        // Stop was pressed while the recorder loaded
  let chunks = [];             // the GIF's bytes so far

  function say(text) {
    status.textContent = text;
  }

  // A failed load is tried again at the next Record.
  function loadRecorder() {
    if (scriptLoading === null) {
      scriptLoading = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'recorder.js';
        script.onload = () => resolve();
        script.onerror = () => {
          script.remove();
          scriptLoading = null;
          reject(new Error('recorder.js did not come'));
        };
        document.body.appendChild(script);
      });
    }
    if (recorderLoading === null) {
      recorderLoading = scriptLoading.then(() => window.createGrelvinRecorder({
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
      }));
      recorderLoading.catch(() => {
        recorderLoading = null;
      });
    }
    return recorderLoading;
  }

  function showRunning(on) {
    running = on;
    button.textContent = on ? 'Stop' : 'Record';
    button.disabled = false;
  }

  // The recording ends without a file; the game plays on. A recorder program that threw (out of
  // memory, say) is dropped, and a new one is made at the next Record.
  function fail(why, broken) {
    showRunning(false);
    stopping = false;
    waiting = null;
    chunks = [];
    if (broken) {
      recorder = null;
      recorderLoading = null;
    } else if (recorder !== null) {
      recorder._grelvin_recorder_end();
    }
    say(`The recording stopped: ${why}.`);
  }

  // Calls `work` with the recorder; false when the recording failed (and has been ended).
  function withRecorder(work) {
    try {
      work();
    } catch (error) {
      fail(messageOf(error), true);
      return false;
    }
    const error = recorder.UTF8ToString(recorder._grelvin_recorder_error());
    if (error !== '') {
      fail(error, false);
      return false;
    }
    return true;
  }

  function takeBytes() {
    const address = recorder._grelvin_recorder_take();
    const length = recorder._grelvin_recorder_taken();
    if (length > 0) {
      chunks.push(recorder.HEAPU8.slice(address, address + length));
    }
  }

  // Encodes one picture: 320x200 palette indices, red-green-blue colours, the game's time.
  function encode(picture) {
    recorder.HEAPU8.set(picture.pixels, recorder._grelvin_recorder_pixels());
    recorder.HEAPU8.set(picture.colours.subarray(0, 3 * picture.count),
                        recorder._grelvin_recorder_palette());
    recorder._grelvin_recorder_add(picture.count, picture.seconds);
    takeBytes();
  }

  function copied(pixels, colours, count, seconds) {
    return {pixels: pixels.slice(), colours: colours.slice(0, 3 * count), count, seconds};
  }

  function ready() {
    return recorder !== null && waiting === null;
  }

  // Ends the file and hands it to the player.
  function save() {
    stopping = false;
    button.disabled = false;
    if (!withRecorder(() => {
      recorder._grelvin_recorder_finish();
      takeBytes();
    })) {
      return;
    }
    recorder._grelvin_recorder_end();
    const gif = new Blob(chunks, {type: 'image/gif'});
    chunks = [];
    saveFile(gif, 'gif');
    say('The recording is saved.');
  }

  function start() {
    const shown = latest();
    waiting = [copied(shown.pixels, shown.colours, shown.count, shown.seconds)];
    chunks = [];
    stopping = false;
    showRunning(true);
    say('Recording\u2026');
    loadRecorder().then((loaded) => {
      if (!running && !stopping) {
        return;  // it failed meanwhile
      }
      recorder = loaded;
      if (!withRecorder(() => {
        recorder._grelvin_recorder_start(kScaleAcross, kScaleDown);
        for (const picture of waiting) {
          encode(picture);
        }
      })) {
        return;
      }
      waiting = null;
      if (stopping) {
        save();
      }
    }, (error) => fail(`the recorder could not be loaded (${messageOf(error)})`, false));
  }

  // Stop while the recorder still loads saves once it has; till then there is nothing to press.
  function stop() {
    showRunning(false);
    if (ready()) {
      save();
    } else {
      stopping = true;
      button.disabled = true;
    }
  }

  button.addEventListener('click', () => {
    // The keys go on to the game, as after choosing a puzzle list.
    button.blur();
    if (running) {
      stop();
    } else {
      start();
    }
  });

  return {
    get running() {
      return running;
    },
    // A picture the game shows (its whole 320x200 indices at `pixelsAddress` of `heap`), while
    // a recording runs.
    picture(heap, pixelsAddress, coloursAddress, count, seconds) {
      const pixels = heap.subarray(pixelsAddress, pixelsAddress + kPixelCount);
      const colours = heap.subarray(coloursAddress, coloursAddress + 3 * count);
      if (!running) {
        return;
      }
      if (!ready()) {
        if (waiting.length >= kMostPicturesWhileLoading) {
          fail('the recorder took too long to load', false);
          return;
        }
        waiting.push(copied(pixels, colours, count, seconds));
        return;
      }
      withRecorder(() => encode({pixels, colours, count, seconds}));
    },
  };
}
