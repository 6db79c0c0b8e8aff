// An 8-bit paletted PNG read back: width, height, palette (RGB triples) and one index a pixel.
import { inflateSync } from 'node:zlib';
import { readFileSync } from 'node:fs';

const Signature = Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]);

// The filters a PNG row may carry (type byte 0..4), undone in place against the row above.
function unfilter(type, row, above) {
  for (let i = 0; i < row.length; i++) {
    const left = i > 0 ? row[i - 1] : 0, up = above[i], upLeft = i > 0 ? above[i - 1] : 0;
    let add = 0;
    if (type === 1) add = left;
    else if (type === 2) add = up;
    else if (type === 3) add = (left + up) >> 1;
    else if (type === 4) {
      const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up);
      const pc = Math.abs(p - upLeft);
      add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
    } else if (type !== 0) throw new Error('PNG filter type ' + type);
    row[i] = (row[i] + add) & 0xFF;
  }
}

export function readPalettedPng(path) {
  const file = readFileSync(path);
  if (!file.subarray(0, 8).equals(Signature)) throw new Error(path + ': not a PNG');
  let width = 0, height = 0, palette = null;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at), type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0)
        throw new Error(path + ': not 8-bit paletted, non-interlaced');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const pixels = new Uint8Array(width * height);
  let above = new Uint8Array(width);
  for (let y = 0; y < height; y++) {
    const row = Uint8Array.from(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
    unfilter(raw[y * (width + 1)], row, above);
    pixels.set(row, y * width);
    above = row;
  }
  return { width, height, palette, pixels };
}
