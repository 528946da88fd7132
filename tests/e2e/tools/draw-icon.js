'use strict';
// Draws template/custom-icon.png: a framed picture (hills and a sun) with an
// insertion mark. Drawn at 40x40 and shown at 20x20 by style.css, so it stays
// sharp on high-density screens; every straight edge lies on an even
// coordinate, so halving it for ordinary screens blurs nothing but the curves
// and slopes. Run: node tests/e2e/tools/draw-icon.js [output.png]
const fs = require('node:fs');
const path = require('node:path');
const { encodePng, drawPicture, shapes } = require('../lib/images');

const ink = [60, 67, 74];
const accent = [34, 113, 177];
const sun = [219, 166, 23];

const frame = shapes.minus(shapes.rect(2, 4, 32, 30), shapes.rect(6, 8, 28, 26));
const hills = shapes.union(
  shapes.polygon([[6, 26], [14, 14], [22, 26]]),
  shapes.polygon([[16, 26], [22, 18], [28, 26]]),
);
const disc = shapes.circle(23, 13, 3);
// A plus sign at the lower right: this button adds a picture to the post.
const plusBadge = shapes.circle(31, 31, 9);
const plus = shapes.union(shapes.rect(30, 24, 32, 38), shapes.rect(24, 30, 38, 32));
const badgeGap = shapes.circle(31, 31, 11);

const icon = drawPicture(40, 40, [
  { colour: ink, cover: shapes.minus(frame, badgeGap) },
  { colour: ink, cover: shapes.minus(hills, badgeGap) },
  { colour: sun, cover: disc },
  { colour: accent, cover: plusBadge },
  { colour: [255, 255, 255], cover: shapes.union(plus) },
]);

const out = process.argv[2] || path.join(__dirname, '..', '..', '..', 'template', 'custom-icon.png');
fs.writeFileSync(out, encodePng(icon));
console.log(out);
