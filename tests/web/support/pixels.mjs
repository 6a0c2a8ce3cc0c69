// Reading the output: the canvas's pixels as a host sees them, and which of them are embers.

// An ember pixel by the rule of tools/ember_statistics.h (premultiplied, 0..255): red at
// least 96 and above green and blue by at least 64. The dimmed picture, grey footage and
// the faint rims stay out.
export function isEmberPixel(r, g, b) {
  return r >= 96 && r - g >= 64 && r - b >= 64;
}

// The canvas's pixels, {width, height, data: RGBA rows from the top}, straight alpha as a
// 2D canvas returns them (the output over an opaque background is opaque).
export async function canvasPixels(page, selector = "#output") {
  return page.evaluate((selector) => {
    const source = document.querySelector(selector);
    const copy = document.createElement("canvas");
    copy.width = source.width;
    copy.height = source.height;
    const context = copy.getContext("2d");
    context.drawImage(source, 0, 0);
    const image = context.getImageData(0, 0, copy.width, copy.height);
    return { width: image.width, height: image.height, data: Array.from(image.data) };
  }, selector);
}

// The canvas as a PNG file's bytes.
export async function canvasPng(page, selector = "#output") {
  const base64 = await page.evaluate(
    (selector) => document.querySelector(selector).toDataURL("image/png").split(",")[1], selector);
  return Buffer.from(base64, "base64");
}

// Ember pixels inside a box of fractions of the picture {x0, x1, y0, y1} (0 = left/top).
export function embersIn(pixels, box = { x0: 0, x1: 1, y0: 0, y1: 1 }) {
  const { width, height, data } = pixels;
  let count = 0;
  for (let y = Math.floor(box.y0 * height); y < Math.ceil(box.y1 * height); ++y) {
    for (let x = Math.floor(box.x0 * width); x < Math.ceil(box.x1 * width); ++x) {
      const i = (y * width + x) * 4;
      if (isEmberPixel(data[i], data[i + 1], data[i + 2])) count += 1;
    }
  }
  return count;
}

// The mean colour of a box, [r, g, b, a] on 0..255.
export function meanColour(pixels, box) {
  const { width, height, data } = pixels;
  const sum = [0, 0, 0, 0];
  let n = 0;
  for (let y = Math.floor(box.y0 * height); y < Math.ceil(box.y1 * height); ++y) {
    for (let x = Math.floor(box.x0 * width); x < Math.ceil(box.x1 * width); ++x) {
      const i = (y * width + x) * 4;
      for (let c = 0; c < 4; ++c) sum[c] += data[i + c];
      n += 1;
    }
  }
  return sum.map((s) => s / n);
}

// The median of each channel over a box, [r, g, b, a]: the picture there, whatever few
// embers cross it.
export function medianColour(pixels, box) {
  const { width, height, data } = pixels;
  const channels = [[], [], [], []];
  for (let y = Math.floor(box.y0 * height); y < Math.ceil(box.y1 * height); ++y) {
    for (let x = Math.floor(box.x0 * width); x < Math.ceil(box.x1 * width); ++x) {
      const i = (y * width + x) * 4;
      for (let c = 0; c < 4; ++c) channels[c].push(data[i + c]);
    }
  }
  return channels.map((values) => values.sort((a, b) => a - b)[values.length >> 1]);
}
