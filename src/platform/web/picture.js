// The game's picture on the page. The game's 320x200 palette indices are kept here; on each
// animation frame after a change the changed part is turned into colours, put into a 320x200
// canvas (one putImageData) and enlarged by whole factors with sharp edges into the visible
// canvas, which the browser then fits smoothly into the 4:3 picture: crisp pixels without
// uneven rows.

export const kWidth = 320;
export const kHeight = 200;
// The monitors of the time showed the 320x200 picture in 4:3, each pixel 6/5 as tall as wide.
const kShownWidth = 4;
const kShownHeight = 3;
// The largest enlargement the page draws before the smooth fit, per axis.
const kMostCanvasPixels = 8192;

export function createPicture({screen, area}) {
  const indices = new Uint8Array(kWidth * kHeight);
  const colours = new Uint8Array(256 * 3);
  let colourCount = 0;
  // The picture as last drawn into the canvas: what frame() and palette() tell.
  const shownIndices = new Uint8Array(kWidth * kHeight);
  const shownColours = new Uint8Array(256 * 3);
  let shownColourCount = 0;
  const source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  const sourceContext = source.getContext('2d');
  const sourceImage = sourceContext.createImageData(kWidth, kHeight);
  const sourceWords = new Uint32Array(sourceImage.data.buffer);
  const screenContext = screen.getContext('2d', {alpha: false, willReadFrequently: true});
  let factorX = 1;
  let factorY = 1;
  let changed = null;  // {left, top, right, bottom}, exclusive right and bottom
  let drawRequested = false;

  function markChanged(left, top, right, bottom) {
    if (changed === null) {
      changed = {left, top, right, bottom};
    } else {
      changed.left = Math.min(changed.left, left);
      changed.top = Math.min(changed.top, top);
      changed.right = Math.max(changed.right, right);
      changed.bottom = Math.max(changed.bottom, bottom);
    }
    if (!drawRequested) {
      drawRequested = true;
      requestAnimationFrame(draw);
    }
  }

  function draw() {
    drawRequested = false;
    if (changed === null) {
      return;
    }
    const {left, top, right, bottom} = changed;
    changed = null;
    const words = new Uint32Array(256);
    for (let i = 0; i < colourCount; ++i) {
      // ImageData is red, green, blue, alpha in memory: little-endian words.
      words[i] = 0xff000000 | (colours[3 * i + 2] << 16) | (colours[3 * i + 1] << 8) |
                 colours[3 * i];
    }
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) {
        sourceWords[y * kWidth + x] = words[indices[y * kWidth + x]];
      }
      shownIndices.set(indices.subarray(y * kWidth + left, y * kWidth + right), y * kWidth + left);
    }
    shownColours.set(colours);
    shownColourCount = colourCount;
    sourceContext.putImageData(sourceImage, 0, 0, left, top, right - left, bottom - top);
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(source, left, top, right - left, bottom - top, left * factorX,
                            top * factorY, (right - left) * factorX, (bottom - top) * factorY);
  }

  // Places the picture: as large as fits, 4:3, on whole device pixels; the canvas holds the
  // picture enlarged by the whole factors just above that size.
  function layOut() {
    const box = area.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const areaWidth = Math.max(1, Math.floor(box.width * ratio));
    const areaHeight = Math.max(1, Math.floor(box.height * ratio));
    let width = areaWidth;
    let height = Math.round(width * kShownHeight / kShownWidth);
    if (height > areaHeight) {
      height = areaHeight;
      width = Math.round(height * kShownWidth / kShownHeight);
    }
    screen.style.width = width / ratio + 'px';
    screen.style.height = height / ratio + 'px';
    screen.style.left = Math.floor((areaWidth - width) / 2) / ratio + 'px';
    screen.style.top = Math.floor((areaHeight - height) / 2) / ratio + 'px';
    const newFactorX = Math.max(1, Math.min(Math.ceil(width / kWidth),
                                            Math.floor(kMostCanvasPixels / kWidth)));
    const newFactorY = Math.max(1, Math.min(Math.ceil(height / kHeight),
                                            Math.floor(kMostCanvasPixels / kHeight)));
    if (newFactorX !== factorX || newFactorY !== factorY || screen.width !== kWidth * factorX) {
      factorX = newFactorX;
      factorY = newFactorY;
      screen.width = kWidth * factorX;
      screen.height = kHeight * factorY;
      markChanged(0, 0, kWidth, kHeight);
    }
  }
  new ResizeObserver(layOut).observe(area);
  window.addEventListener('resize', layOut);
  document.addEventListener('fullscreenchange', layOut);

  return {
    layOut,

    // The changed rectangle of a frame the game hands over: `pixelsAddress` in `heap` holds its
    // whole 320x200 picture, `coloursAddress` its palette as red, green, blue bytes.
    present(heap, pixelsAddress, x, y, width, height, coloursAddress, count, paletteChanged) {
      if (paletteChanged || count !== colourCount) {
        colourCount = Math.min(count, 256);
        colours.set(heap.subarray(coloursAddress, coloursAddress + 3 * colourCount));
      }
      for (let row = y; row < y + height; ++row) {
        const start = row * kWidth + x;
        indices.set(heap.subarray(pixelsAddress + start, pixelsAddress + start + width), start);
      }
      markChanged(x, y, x + width, y + height);
    },

    // The picture handed over last, drawn or not (what a recording starts from).
    latest: () => ({pixels: indices, colours, count: colourCount}),

    // The picture now shown on the canvas, as 64,000 palette indices, row by row.
    frame: () => Array.from(shownIndices),

    // The colours of the picture now shown, as [red, green, blue] triples.
    palette() {
      const triples = [];
      for (let i = 0; i < shownColourCount; ++i) {
        triples.push([shownColours[3 * i], shownColours[3 * i + 1], shownColours[3 * i + 2]]);
      }
      return triples;
    },

    // The game's pixel under a point of the page, or -1 outside the picture, as y * 320 + x.
    pointAt(clientX, clientY) {
      const box = screen.getBoundingClientRect();
      const x = Math.floor((clientX - box.left) / box.width * kWidth);
      const y = Math.floor((clientY - box.top) / box.height * kHeight);
      return x >= 0 && x < kWidth && y >= 0 && y < kHeight ? y * kWidth + x : -1;
    },
  };
}
