'use strict';
// The image folders that the tests hand to corvane-cli, and the menus that a
// generated plugin must show for them. Images are drawn here rather than
// committed: an empty group cannot live in git, and one place keeps each file
// next to the entry it must become.
const fs = require('node:fs');
const path = require('node:path');
const { encodePng, encodeGif, encodeJpeg, drawPicture, shapes } = require('./images');

function png(colour, cover) {
  return encodePng(drawPicture(48, 48, [{ colour: [246, 247, 247], cover: shapes.rect(0, 0, 48, 48) }, { colour, cover }]));
}

function stripedGif(colours) {
  const indices = [];
  for (let y = 0; y < 48; y++) for (let x = 0; x < 48; x++) indices.push(Math.floor((x + y) / 8) % colours.length);
  return encodeGif({ width: 48, height: 48, palette: colours, indices });
}

function checkedJpeg(a, b) {
  return encodeJpeg({ width: 48, height: 48, blockColour: (bx, by) => ((bx + by) % 2 ? a : b) });
}

const arrowLeft = shapes.union(shapes.polygon([[6, 24], [22, 8], [22, 40]]), shapes.rect(20, 18, 42, 30));
const arrowUp = shapes.union(shapes.polygon([[24, 6], [40, 22], [8, 22]]), shapes.rect(18, 20, 30, 42));
const badge = shapes.minus(shapes.circle(24, 24, 18), shapes.circle(24, 24, 8));
const star = shapes.union(
  shapes.polygon([[24, 4], [30, 20], [18, 20]]),
  shapes.polygon([[44, 20], [30, 30], [28, 20]]),
  shapes.polygon([[36, 44], [24, 34], [30, 28]]),
  shapes.polygon([[12, 44], [18, 28], [24, 34]]),
  shapes.polygon([[4, 20], [20, 20], [18, 30]]),
  shapes.circle(24, 25, 8),
);

// Names cover what a user's folders hold: spaces, an apostrophe, letters
// outside ASCII, upper-case extensions, more than one dot, no images at all.
const catalogue = {
  name: 'Corvane "Test" Images',
  groups: [
    {
      folder: 'BIG arrows',
      title: 'Big Arrows',
      images: [
        // Markup in a name must stay text: in the menu, the alt text and the address.
        { file: '<img src=x onerror=alert(1)>.png', text: '\u2039img Src=x Onerror=alert(1)\u203a', bytes: () => png([214, 54, 56], arrowUp) },
        { file: 'arrow.left.png', text: 'Arrow', bytes: () => png([34, 113, 177], arrowLeft) },
        { file: 'blue-arrow_up.png', text: 'Blue Arrow Up', bytes: () => png([20, 60, 200], arrowUp) },
        { file: 'BUY NOW.gif', text: 'Buy Now', bytes: () => stripedGif([[214, 54, 56], [255, 255, 255]]) },
      ],
    },
    {
      folder: "Bob's badges",
      title: "Bob's Badges",
      images: [
        { file: "Bob's badge.png", text: "Bob's Badge", bytes: () => png([0, 163, 42], badge) },
        { file: 'IMG_0012.JPG', text: 'Img 0012', bytes: () => checkedJpeg([240, 184, 73], [60, 67, 74]) },
      ],
    },
    {
      folder: 'Café signs',
      title: 'Café Signs',
      images: [
        { file: 'menú del día.png', text: 'Menú Del Día', bytes: () => png([153, 51, 153], star) },
        { file: 'open-sign.gif', text: 'Open Sign', bytes: () => stripedGif([[0, 124, 186], [240, 240, 240], [219, 166, 23]]) },
      ],
    },
    { folder: 'empty group', title: 'Empty Group', images: [] },
  ],
};

// A second plugin beside the first: one of its groups has the same title as
// one of the first plugin's.
const stars = {
  name: 'Star Stickers',
  groups: [
    {
      folder: 'big arrows',
      title: 'Big Arrows',
      images: [{ file: 'green-arrow.png', text: 'Green Arrow', bytes: () => png([0, 163, 42], arrowLeft) }],
    },
    {
      folder: 'stars',
      title: 'Stars',
      images: [
        { file: 'gold-star.png', text: 'Gold Star', bytes: () => png([219, 166, 23], star) },
        { file: 'silver_star.jpg', text: 'Silver Star', bytes: () => checkedJpeg([200, 200, 205], [120, 124, 130]) },
      ],
    },
  ],
};

// Names that stress the escaping of every value that reaches buttons.js and
// plugin.php; no browser is needed to see them break the syntax.
const awkward = {
  name: "Bob's \"Quoted\" \\ Plugin */ é 漢字 </script>",
  groups: [
    {
      folder: "it's a \\ \"test\"",
      images: [
        { file: "O'Brien\\\"x\".png", bytes: () => png([0, 0, 0], badge) },
        { file: 'no-dot', bytes: () => Buffer.from('not an image') },
        { file: '.png', bytes: () => png([0, 0, 0], badge) },
        { file: 'line\u2028break\u2029.png', bytes: () => png([0, 0, 0], badge) },
      ],
    },
    { folder: '#REPEATER_MENU# ünïcödé', images: [{ file: '#REPEATER_IMAGE_ROW#.png', bytes: () => png([0, 0, 0], badge) }] },
    { folder: 'empty', images: [] },
  ],
};

const none = { name: 'No Groups', groups: [] };

// One group of count small images, Image 001, Image 002, ..., beside a short
// group: long groups are offered in parts.
function longGroup(count) {
  const picture = png([34, 113, 177], badge);
  const number = (i) => String(i + 1).padStart(3, '0');
  return {
    name: `Long Group ${count}`,
    groups: [
      {
        folder: 'long',
        title: 'Long',
        images: Array.from({ length: count }, (_, i) => ({ file: `image-${number(i)}.png`, text: `Image ${number(i)}`, bytes: () => picture })),
      },
      { folder: 'short', title: 'Short', images: [{ file: 'only-one.png', text: 'Only One', bytes: () => picture }] },
    ],
  };
}

// Photos and a logo larger than a menu's picture, beside a small pin: the
// menus show the first three by small previews of their own (preview: the
// file under the previews folder, and its size), the pin by itself.
function photo(width, height, sky, sea) {
  return encodeJpeg({ width, height, blockColour: (bx, by) => (by < height / 16 ? sky : sea).map((c, i) => Math.min(255, c + ((bx * (i + 1)) % 40))) });
}
const logo = shapes.union(shapes.ring(150, 150, 140, 100), shapes.polygon([[150, 40], [250, 220], [50, 220]]));
const largeImages = {
  name: 'Large Photos',
  groups: [
    {
      folder: 'Holiday photos',
      title: 'Holiday Photos',
      images: [
        { file: 'beach.jpg', text: 'Beach', size: [600, 400], preview: { file: 'beach.jpg.jpg', size: [80, 53] }, mediaPreview: { file: 'beach.jpg.240.jpg', size: [240, 160] }, bytes: () => photo(600, 400, [120, 180, 230], [230, 200, 140]) },
        { file: 'Harbour at dusk.JPG', text: 'Harbour At Dusk', size: [600, 400], preview: { file: 'Harbour at dusk.JPG.jpg', size: [80, 53] }, mediaPreview: { file: 'Harbour at dusk.JPG.240.jpg', size: [240, 160] }, bytes: () => photo(600, 400, [90, 60, 120], [20, 40, 90]) },
        // Transparent corners: its preview stays a PNG.
        { file: 'logo.png', text: 'Logo', size: [300, 300], preview: { file: 'logo.png.png', size: [80, 80] }, mediaPreview: { file: 'logo.png.240.png', size: [240, 240] }, bytes: () => encodePng(drawPicture(300, 300, [{ colour: [214, 54, 56], cover: logo }])) },
        { file: 'pin.png', text: 'Pin', size: [48, 48], bytes: () => png([34, 113, 177], badge) },
      ],
    },
  ],
};

// One photo far wider than any text column, as a phone shows a page.
const widePhoto = {
  name: 'Wide Photos',
  groups: [
    {
      folder: 'wide',
      title: 'Wide',
      images: [{ file: 'harbour-wide.jpg', text: 'Harbour Wide', size: [1200, 800], preview: { file: 'harbour-wide.jpg.jpg', size: [80, 53] }, mediaPreview: { file: 'harbour-wide.jpg.240.jpg', size: [240, 160] }, bytes: () => photo(1200, 800, [90, 140, 200], [30, 60, 110]) }],
    },
  ],
};

// Writes the image folders of a fixture into dir (which must not exist yet),
// and the entries that must not be published beside them.
function writeImages(fixture, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const group of fixture.groups) {
    const folder = path.join(dir, group.folder);
    fs.mkdirSync(folder);
    for (const image of group.images) fs.writeFileSync(path.join(folder, image.file), image.bytes());
  }
  for (const stray of fixture.strays || []) {
    const target = path.join(dir, stray.path);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    if (stray.linkTo) {
      // The link's target lies outside the images folder.
      const outside = path.join(dir, '..', stray.linkTo);
      fs.writeFileSync(outside, 'a file outside the images folder');
      fs.symlinkSync(outside, target);
    } else {
      fs.writeFileSync(target, stray.bytes);
    }
  }
  return dir;
}

// The menu tree that a plugin made from the fixture shows, in order.
function expectedMenu(fixture) {
  return fixture.groups.map((group) => ({
    text: group.title,
    items: group.images.length ? group.images.map((image) => image.text) : ['No images'],
  }));
}

// What a plugin publishes of a group folder: visible image files whose
// extension WordPress accepts and browsers show (no SVG).
function isPublishedImage(name) {
  return !name.startsWith('.') && /\.(png|jpe?g|jpe|gif|webp|avif|bmp|ico)$/i.test(name);
}

// Groups and images stand in the order of the menus: names compared without
// regard to case. Values that look like the templates' placeholders, header values that
// WordPress would cut or split, and every kind of entry that a plugin must
// leave out: a link to a file outside, a README, a stray PHP file, an SVG, a
// nested folder, a hidden file.
const hostile = {
  name: 'Hostile #REPEATER_MENU# #PLUGIN_PREFIX# ?> */ Pack',
  description: 'Two lines #PLUGIN_HEADER#\nRequires PHP: 99\r\nand ?> */ in them',
  banner: { image: 'https://example.test/#PLUGIN_HEADER#.png', target: "https://example.test/#PLUGIN_PREFIX#'); exit; //" },
  groups: [
    { folder: '#DIRNAME_FIRST_UCASE#', title: '#dirname_first_ucase#', images: [{ file: 'ok.gif', text: 'Ok', bytes: () => stripedGif([[0, 124, 186], [240, 240, 240]]) }] },
    { folder: '#DIRNAME_NO_SPACES#', title: '#dirname_no_spaces#', images: [{ file: 'fine.jpg', text: 'Fine', bytes: () => checkedJpeg([240, 184, 73], [60, 67, 74]) }] },
    {
      folder: '#REPEATER_IMAGE_ROW#',
      title: '#repeater_image_row#',
      images: [
        { file: '#FILENAME#.png', text: '#filename#', bytes: () => png([214, 54, 56], badge) },
        { file: '#FILENAME_NO_EXTENSION_UCASE#.PNG', text: '#filename No Extension Ucase#', bytes: () => png([34, 113, 177], star) },
      ],
    },
  ],
  strays: [
    { path: 'notes.txt', bytes: 'Put one folder per group here.' },
    { path: '#REPEATER_IMAGE_ROW#/stray.php', bytes: '<?php echo "stray code ran";' },
    { path: '#REPEATER_IMAGE_ROW#/logo.svg', bytes: '<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"/>' },
    { path: '#DIRNAME_FIRST_UCASE#/nested/inner.png', bytes: 'not published' },
    { path: '#DIRNAME_FIRST_UCASE#/.hidden.png', bytes: 'not published' },
    { path: '#DIRNAME_NO_SPACES#/link.png', linkTo: 'secret.png' },
  ],
};

// What a plugin made from the fixture publishes, relative to its folder.
function publishedFiles(fixture) {
  const images = fixture.groups.flatMap((group) => group.images.filter((image) => isPublishedImage(image.file)).map((image) => `${group.folder}/${image.file}`));
  const previews = fixture.groups.flatMap((group) => group.images.flatMap((image) => [image.preview, image.mediaPreview])
    .filter(Boolean).map((preview) => `corvane-previews/${group.folder}/${preview.file}`));
  return ['buttons.js', 'custom-icon.png', 'plugin.php', 'readme.txt', 'style.css', ...images, ...previews].sort();
}

module.exports = { catalogue, stars, awkward, none, hostile, longGroup, largeImages, widePhoto, writeImages, expectedMenu, isPublishedImage, publishedFiles };
