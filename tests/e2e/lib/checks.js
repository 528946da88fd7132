'use strict';
// What the editor tests compare: the address each image of a plugin must
// have, the menus that its fixture implies, and checks that what a page
// shows of a plugin has loaded. sut is the site of lib/site-setup.js.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const editor = require('./editor');

// The address an image of a plugin must have: every path segment encoded,
// apostrophes and brackets included, so it survives CSS url('...') too.
function encodeSegment(segment) {
  return encodeURIComponent(segment).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
}
function imageUrl(site, plugin, folder, file) {
  return `${site.url}/wp-content/plugins/${plugin.prefix}/${encodeSegment(folder)}/${encodeSegment(file)}`;
}

function expectedTree(site, plugin, fixture) {
  return fixture.groups.map((group) => ({
    text: group.title,
    disabled: false,
    items: group.images.length
      ? group.images.map((image) => ({ text: image.text, disabled: false, preview: imageUrl(site, plugin, group.folder, image.file) }))
      : [{ text: 'No images', disabled: true, preview: null }],
  }));
}

// The block toolbar's menu: one section per group, titled as in the classic
// menu, with the same entries and previews.
function expectedSections(site, plugin, fixture) {
  return expectedTree(site, plugin, fixture).map(({ text, items }) => ({ text, items }));
}

function shownSections(tree) {
  return tree.map((group) => ({
    text: group.text,
    items: group.items.map(({ text, disabled, preview }) => ({ text, disabled, preview })),
  }));
}

function shownTree(tree) {
  return tree.map((group) => ({
    text: group.text,
    disabled: group.disabled,
    items: group.items.map(({ text, disabled, preview }) => ({ text, disabled, preview })),
  }));
}

// The files of an installed plugin's folder, relative to it.
function installedFiles(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
    ? installedFiles(path.join(dir, entry.name)).map((inner) => `${entry.name}/${inner}`) : [entry.name]));
}

async function assertImagesLoad(sut, images, expected) {
  assert.deepEqual(images.map(({ src, alt }) => ({ src, alt })), expected);
  for (const image of images) {
    assert.ok(image.naturalWidth > 0, `${image.src} did not load in the editor`);
    const response = await sut.page.request.get(image.src);
    assert.equal(response.status(), 200, `${image.src} answered ${response.status()}`);
    assert.match(response.headers()['content-type'] || '', /^image\//, `${image.src} is served as ${response.headers()['content-type']}`);
  }
}

async function assertButtonIcon(sut, frame, plugin, name) {
  const icon = await editor.buttonIcon(frame, name);
  const expected = `${sut.site.url}/wp-content/plugins/${plugin.prefix}/custom-icon.png`;
  assert.equal(icon.url, expected, `the button of "${name}" shows no icon from its style.css`);
  assert.equal(sut.responses.get(expected)?.status, 200, `${expected} did not load`);
  assert.deepEqual([icon.width, icon.height], [20, 20]);
}

// TinyMCE finds each button registered when it starts: the page loaded each
// plugin's script once, and TinyMCE did not fetch it again.
async function assertScriptsLoadedWithPage(sut, frame) {
  const scripts = await frame.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
    .filter((name) => /\/plugins\/plugin_\d+\/buttons\.js/.test(name)).map((name) => name.replace(/^.*\/plugins\//, '').replace(/\?.*$/, (query) => (query.includes('wp-mce') ? '?wp-mce' : ''))));
  assert.deepEqual(scripts.sort(), [`${sut.catalogue.prefix}/buttons.js`, `${sut.stars.prefix}/buttons.js`]);
}

function assertPreviewsLoaded(sut, tree) {
  for (const group of tree) {
    for (const item of group.items) {
      if (item.preview === null) continue;
      const seen = sut.responses.get(item.preview);
      assert.ok(seen, `the preview of "${item.text}" was never requested: ${item.preview}`);
      assert.equal(seen.status, 200, `the preview of "${item.text}" answered ${seen.status}`);
      assert.match(seen.type, /^image\//, `the preview of "${item.text}" is served as ${seen.type}`);
      assert.ok(item.previewBox.width >= 24 && item.previewBox.height >= 24,
        `the preview of "${item.text}" is ${item.previewBox.width}x${item.previewBox.height}, too small to pick by sight`);
    }
  }
}

// Resources this page fetched from a plugin's folder, apart from the script,
// the stylesheet and the icon that every editor page loads.
function pluginImagesFetched(frame, plugins) {
  return frame.evaluate((prefixes) => performance.getEntriesByType('resource').map((entry) => entry.name)
    .filter((name) => prefixes.some((prefix) => name.includes(`/wp-content/plugins/${prefix}/`)))
    .filter((name) => !/\/(buttons\.js|style\.css|custom-icon\.png)(\?|$)/.test(name)), plugins.map((plugin) => plugin.prefix));
}

// A paragraph's nodes as [text | {src, alt}], from the post's saved markup.
function paragraphNodes(page, content) {
  return page.evaluate((html) => {
    const doc = new DOMParser().parseFromString(html, 'text/html');
    return [...doc.querySelectorAll('p')].map((p) => [...p.childNodes].map((node) => (node.nodeType === Node.TEXT_NODE
      ? node.textContent
      : { tag: node.tagName.toLowerCase(), src: node.getAttribute('src'), alt: node.getAttribute('alt') })));
  }, content);
}

// The natural sizes of the images at urls, as the frame decodes them.
function naturalSizes(frame, urls) {
  return frame.evaluate((list) => Promise.all(list.map(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    return [img.naturalWidth, img.naturalHeight];
  })), urls);
}

// The large-images fixture's group: where its previews must lie, their
// sizes, and what its entries insert.
function largeGroup(sut, plugin, fixture) {
  const { site } = sut;
  const [group] = fixture.groups;
  const previews = group.images.map((image) => (image.preview
    ? `${site.url}/wp-content/plugins/${plugin.prefix}/corvane-previews/${encodeSegment(group.folder)}/${encodeSegment(image.preview.file)}`
    : imageUrl(site, plugin, group.folder, image.file)));
  // The Media tab shows a larger preview where the image has one, or else the image itself.
  const mediaPreviews = group.images.map((image) => (image.mediaPreview
    ? `${site.url}/wp-content/plugins/${plugin.prefix}/corvane-previews/${encodeSegment(group.folder)}/${encodeSegment(image.mediaPreview.file)}`
    : imageUrl(site, plugin, group.folder, image.file)));
  return {
    group,
    previews,
    mediaPreviews,
    previewSizes: group.images.map((image) => (image.preview ?? image).size),
    fetched: async (frame) => [...new Set(await pluginImagesFetched(frame, [plugin]))].sort(),
    beach: { src: imageUrl(site, plugin, group.folder, 'beach.jpg'), alt: 'Beach' },
    harbour: { src: imageUrl(site, plugin, group.folder, 'Harbour at dusk.JPG'), alt: 'Harbour At Dusk' },
  };
}

// The long-group fixture: its name, the parts its long group opens in, what
// its last entry inserts, and which of the second part's previews a frame
// has fetched.
const LONG_COUNT = 150;
function longGroup(sut, plugin, fixture) {
  return {
    name: fixture.name,
    parts: ['Image 001 – Image 075', 'Image 076 – Image 150'],
    last: { src: imageUrl(sut.site, plugin, 'long', 'image-150.png'), alt: 'Image 150' },
    secondPartFetched: (frame) => frame.evaluate((prefix) => [...new Set(performance.getEntriesByType('resource').map((entry) => entry.name)
      .filter((address) => new RegExp(`/${prefix}/long/image-(07[6-9]|0[89]\\d|1[0-4]\\d|150)\\.png$`).test(address)))], plugin.prefix),
  };
}

// The width and height attributes of each image in the markup.
function imageSizes(page, html) {
  return page.evaluate((markup) => [...new DOMParser().parseFromString(markup, 'text/html').querySelectorAll('img')]
    .map((img) => [img.getAttribute('width'), img.getAttribute('height')]), html);
}

// Runs body with the site's admin in a right-to-left language, as a
// right-to-left translation of WordPress says it is; no language pack needed.
async function inRightToLeft(sut, body) {
  const rtl = path.join(sut.site.contentDir, 'mu-plugins', 'corvane-e2e-rtl.php');
  fs.writeFileSync(rtl, `<?php
add_filter( 'gettext_with_context', function ( $translation, $text, $context ) {
	return ( 'text direction' === $context && 'ltr' === $text ) ? 'rtl' : $translation;
}, 10, 3 );
`);
  try {
    await body();
  } finally {
    fs.rmSync(rtl, { force: true });
  }
}

// Where each entry of the open menus has its preview, and how far from its
// text, once the menus' opening animations (a scaling) are over.
function previewGaps(frame, entries, preview, text) {
  return frame.locator(entries).evaluateAll(async (items, [p, t]) => {
    await Promise.all(document.getAnimations().filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
      .map((animation) => animation.finished.catch(() => {})));
    return items.filter((item) => item.offsetParent !== null && item.querySelector(p) && item.querySelector(t))
      .map((item) => [item.querySelector(p), item.querySelector(t)].map((node) => node.getBoundingClientRect()))
      .map(([picture, words]) => ({ gap: Math.round(picture.left - words.right), rightOfText: picture.left >= words.right }));
  }, [preview, text]);
}

module.exports = {
  inRightToLeft, previewGaps, imageSizes,
  encodeSegment, imageUrl, expectedTree, expectedSections, shownSections, shownTree, installedFiles,
  assertImagesLoad, assertButtonIcon, assertScriptsLoadedWithPage, assertPreviewsLoaded, pluginImagesFetched, paragraphNodes,
  naturalSizes, largeGroup, longGroup, LONG_COUNT,
};
