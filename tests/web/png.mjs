// A small PNG reader for the browser test's screenshots (8-bit RGB or RGBA, not interlaced: what
// Chromium and the game write), and coarse colour grids to compare two pictures loosely.
import { inflateSync } from "node:zlib";

export function decodePng(buffer) {
  const signature = "89504e470d0a1a0a";
  if (buffer.subarray(0, 8).toString("hex") !== signature) throw new Error("not a PNG");
  let at = 8, width = 0, height = 0, colorType = 0, depth = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("ascii", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colorType = body[9];
      if (body[12] !== 0) throw new Error("interlaced PNG");
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (depth !== 8 || (colorType !== 2 && colorType !== 6)) throw new Error(`PNG kind ${depth}/${colorType}`);
  const channels = colorType === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, pixels: out };
}

// Mean colour of each cell of a columns x rows grid laid over the picture.
export function colourGrid(image, columns, rows) {
  const cells = [];
  for (let r = 0; r < rows; ++r) {
    for (let c = 0; c < columns; ++c) {
      const x0 = Math.floor((c * image.width) / columns), x1 = Math.floor(((c + 1) * image.width) / columns);
      const y0 = Math.floor((r * image.height) / rows), y1 = Math.floor(((r + 1) * image.height) / rows);
      let R = 0, G = 0, B = 0, n = 0;
      for (let y = y0; y < y1; y += 2) {
        for (let x = x0; x < x1; x += 2) {
          const i = (y * image.width + x) * 4;
          R += image.pixels[i]; G += image.pixels[i + 1]; B += image.pixels[i + 2]; ++n;
        }
      }
      cells.push([R / n, G / n, B / n]);
    }
  }
  return cells;
}

// Mean distance between matching cells of two grids (0 same, about 440 black against white).
export function gridDistance(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += Math.hypot(a[i][0] - b[i][0], a[i][1] - b[i][1], a[i][2] - b[i][2]);
  return sum / a.length;
}

// How many clearly different colours a picture has (a blank or one-colour canvas has one or two).
export function colourCount(image) {
  const seen = new Set();
  for (let i = 0; i < image.pixels.length; i += 4 * 7) {
    seen.add((image.pixels[i] >> 4) << 8 | (image.pixels[i + 1] >> 4) << 4 | (image.pixels[i + 2] >> 4));
  }
  return seen.size;
}

// The picture cut to a rectangle (for the canvas inside a page screenshot).
export function crop(image, x, y, w, h) {
  const out = Buffer.alloc(w * h * 4);
  for (let row = 0; row < h; ++row) {
    image.pixels.copy(out, row * w * 4, ((y + row) * image.width + x) * 4, ((y + row) * image.width + x + w) * 4);
  }
  return { width: w, height: h, pixels: out };
}
