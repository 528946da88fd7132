'use strict';
// Small image encoders, so that the icon and every fixture image are drawn by
// the project itself: PNG (any RGBA picture), GIF (a palette picture) and
// baseline JPEG (pictures made of flat 8x8 blocks, which need no real DCT).
const zlib = require('node:zlib');

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(buffers) {
  let c = 0xffffffff;
  for (const buf of buffers) for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32([head.subarray(4), data]), 0);
  return Buffer.concat([head, data, crc]);
}

// A picture is {width, height, pixels}: pixels holds RGBA bytes, row by row.
function encodePng({ width, height, pixels }) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 4 + 1)] = 0; // no filter
    Buffer.from(pixels.buffer, pixels.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', ihdr),
    pngChunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

// GIF with a palette of at most 128 colours. The LZW stream starts over with a
// clear code before the dictionary would widen the codes past 8 bits, so every
// code is exactly one byte: valid LZW without a real compressor.
function encodeGif({ width, height, palette, indices }) {
  if (palette.length > 128) throw new Error('encodeGif: at most 128 colours');
  const minCodeSize = 7;
  const clear = 1 << minCodeSize;
  const end = clear + 1;
  const codes = [];
  for (let i = 0; i < indices.length; i++) {
    if (i % 100 === 0) codes.push(clear);
    codes.push(indices[i]);
  }
  codes.push(end);
  const blocks = [];
  for (let i = 0; i < codes.length; i += 255) {
    const part = codes.slice(i, i + 255);
    blocks.push(Buffer.from([part.length, ...part]));
  }
  const table = Buffer.alloc(128 * 3);
  palette.forEach(([r, g, b], i) => table.set([r, g, b], i * 3));
  const screen = Buffer.alloc(7);
  screen.writeUInt16LE(width, 0);
  screen.writeUInt16LE(height, 2);
  screen[4] = 0x80 | (6 << 4) | 6; // global table of 2^(6+1) colours
  const descriptor = Buffer.alloc(10);
  descriptor[0] = 0x2c;
  descriptor.writeUInt16LE(width, 5);
  descriptor.writeUInt16LE(height, 7);
  return Buffer.concat([
    Buffer.from('GIF89a', 'ascii'), screen, table, descriptor,
    Buffer.from([minCodeSize]), ...blocks, Buffer.from([0x00, 0x3b]),
  ]);
}

// Baseline JPEG whose every 8x8 block is one flat colour: each block then has
// only a DC coefficient, 8 * (sample - 128) with a quantiser of 1, and every AC
// run is a bare end-of-block. blockColour(bx, by) gives [r, g, b].
function encodeJpeg({ width, height, blockColour }) {
  if (width % 8 || height % 8) throw new Error('encodeJpeg: width and height must be multiples of 8');
  const segment = (marker, body) => {
    const head = Buffer.from([0xff, marker, 0, 0]);
    head.writeUInt16BE(body.length + 2, 2);
    return Buffer.concat([head, body]);
  };
  const jfif = segment(0xe0, Buffer.from([0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0]));
  const dqt = segment(0xdb, Buffer.concat([Buffer.from([0]), Buffer.alloc(64, 1)]));
  const sof = Buffer.from([8, 0, 0, 0, 0, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]);
  sof.writeUInt16BE(height, 1);
  sof.writeUInt16BE(width, 3);
  // DC table: categories 0..11, all with 4-bit codes equal to the category.
  const dcCounts = Buffer.alloc(16);
  dcCounts[3] = 12;
  const dcTable = Buffer.concat([Buffer.from([0x00]), dcCounts, Buffer.from([...Array(12).keys()])]);
  // AC table: end-of-block alone, code "0".
  const acCounts = Buffer.alloc(16);
  acCounts[0] = 1;
  const acTable = Buffer.concat([Buffer.from([0x10]), acCounts, Buffer.from([0x00])]);
  const sos = Buffer.from([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]);

  const bytes = [];
  let acc = 0;
  let bits = 0;
  const put = (value, length) => {
    for (let i = length - 1; i >= 0; i--) {
      acc = (acc << 1) | ((value >> i) & 1);
      if (++bits === 8) {
        bytes.push(acc);
        if (acc === 0xff) bytes.push(0);
        acc = 0;
        bits = 0;
      }
    }
  };
  const previous = [0, 0, 0];
  for (let by = 0; by < height / 8; by++) {
    for (let bx = 0; bx < width / 8; bx++) {
      const [r, g, b] = blockColour(bx, by);
      const ycc = [
        0.299 * r + 0.587 * g + 0.114 * b,
        128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
        128 + 0.5 * r - 0.418688 * g - 0.081312 * b,
      ];
      ycc.forEach((sample, c) => {
        const dc = 8 * (Math.round(Math.min(255, Math.max(0, sample))) - 128);
        const diff = dc - previous[c];
        previous[c] = dc;
        const category = diff === 0 ? 0 : Math.floor(Math.log2(Math.abs(diff))) + 1;
        put(category, 4);
        if (category > 0) put(diff > 0 ? diff : diff + (1 << category) - 1, category);
        put(0, 1);
      });
    }
  }
  if (bits > 0) put((1 << (8 - bits)) - 1, 8 - bits);
  return Buffer.concat([
    Buffer.from([0xff, 0xd8]), jfif, dqt, segment(0xc0, sof),
    segment(0xc4, dcTable), segment(0xc4, acTable), segment(0xda, sos),
    Buffer.from(bytes), Buffer.from([0xff, 0xd9]),
  ]);
}

// Draws shapes with 4x4 supersampling; cover(x, y) says whether a point of the
// picture (in pixel units) lies inside a shape, and the last covering layer wins.
function drawPicture(width, height, layers) {
  const pixels = new Uint8Array(width * height * 4);
  const samples = 4;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const px = x + (sx + 0.5) / samples;
          const py = y + (sy + 0.5) / samples;
          for (let i = layers.length - 1; i >= 0; i--) {
            if (layers[i].cover(px, py)) {
              const [lr, lg, lb, la = 255] = layers[i].colour;
              r += lr * la; g += lg * la; b += lb * la; a += la;
              break;
            }
          }
        }
      }
      const o = (y * width + x) * 4;
      if (a > 0) {
        pixels[o] = Math.round(r / a);
        pixels[o + 1] = Math.round(g / a);
        pixels[o + 2] = Math.round(b / a);
      }
      pixels[o + 3] = Math.round(a / (samples * samples));
    }
  }
  return { width, height, pixels };
}

const shapes = {
  rect: (x0, y0, x1, y1) => (x, y) => x >= x0 && x < x1 && y >= y0 && y < y1,
  circle: (cx, cy, radius) => (x, y) => (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2,
  ring: (cx, cy, outer, inner) => (x, y) => {
    const d = (x - cx) ** 2 + (y - cy) ** 2;
    return d <= outer ** 2 && d >= inner ** 2;
  },
  // Inside a convex polygon given clockwise (screen coordinates).
  polygon: (points) => (x, y) => points.every(([ax, ay], i) => {
    const [bx, by] = points[(i + 1) % points.length];
    return (bx - ax) * (y - ay) - (by - ay) * (x - ax) >= 0;
  }),
  union: (...covers) => (x, y) => covers.some((c) => c(x, y)),
  minus: (outer, hole) => (x, y) => outer(x, y) && !hole(x, y),
};

module.exports = { encodePng, encodeGif, encodeJpeg, drawPicture, shapes };
