'use strict';
// The inserter's Media tab categories of each generated plugin, in every
// WordPress version under test (lib/site-setup.js sets the sites up); 6.1,
// whose editor has no such categories, must come to no harm.
const assert = require('node:assert/strict');
const path = require('node:path');
const { forEachSite } = require('./lib/site-setup');
const blockEditor = require('./lib/blockeditor');
const fixtures = require('./lib/fixtures');
const { imageUrl, pluginImagesFetched, largeGroup, longGroup, LONG_COUNT } = require('./lib/checks');

forEachSite(__filename, (sut) => {
  if (!sut.variant.mediaTab) {
    sut.test('block editor: without inserter media categories the script registers none and fails nowhere', async () => {
      const { site, page } = sut;
      await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      assert.equal(await page.evaluate(() => typeof window.wp.data.dispatch('core/block-editor').registerInserterMediaCategory), 'undefined');
    });
    return;
  }

  sut.test('block editor: the Media tab has one category per group with images; search, click and drag insert them', async () => {
    const { site, page, catalogue, stars } = sut;
    const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
    await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Media tab' });
    const categories = await blockEditor.mediaCategories(page);
    assert.deepEqual(categories, ['Big Arrows', "Bob's Badges", 'Café Signs', 'Big Arrows (Star Stickers)', 'Stars']);
    assert.deepEqual(await pluginImagesFetched(page.mainFrame(), [catalogue, stars]), [], 'previews loaded before any category was opened');
    const expectedItems = (plugin, fixture, title) => fixture.groups.find((group) => group.title === title).images
      .map((image) => ({ title: image.text, src: imageUrl(site, plugin, fixture.groups.find((group) => group.title === title).folder, image.file), loaded: true }));
    for (const [label, plugin, fixture, title] of [['Big Arrows', catalogue, fixtures.catalogue, 'Big Arrows'],
      ['Big Arrows (Star Stickers)', stars, fixtures.stars, 'Big Arrows']]) {
      const panel = await blockEditor.openCategory(page, label);
      assert.deepEqual(await blockEditor.mediaItems(panel), expectedItems(plugin, fixture, title));
    }
    const cafe = await blockEditor.openCategory(page, 'Café Signs');
    assert.deepEqual(await blockEditor.mediaItems(cafe), expectedItems(catalogue, fixtures.catalogue, 'Café Signs'));
    if (sut.variant.screenshots) {
      await page.screenshot({ path: path.join(sut.screenshots, 'editor-media-tab.png'), clip: { x: 0, y: 0, width: 1000, height: 860 } });
    }
    assert.deepEqual((await blockEditor.search(cafe, 'DÍA')).map((item) => item.title), ['Menú Del Día']);
    assert.deepEqual((await blockEditor.search(cafe, 'sign')).map((item) => item.title), ['Open Sign']);
    assert.deepEqual((await blockEditor.search(cafe, 'nothing like it')).map((item) => item.title), []);
    assert.deepEqual((await blockEditor.search(cafe, '')).map((item) => item.title), ['Menú Del Día', 'Open Sign']);
    // A user who may upload: WordPress copies the image into the Media Library.
    await cafe.getByRole('option', { name: 'Open Sign', exact: true }).click();
    await page.getByText('Image uploaded and inserted.').first().waitFor();
    const [uploaded] = await blockEditor.imageBlocks(page);
    try {
      // 6.8 keeps the file's name, 6.5 calls it image.gif.
      assert.match(uploaded.url, new RegExp(`^${site.url}/wp-content/uploads/\\d{4}/\\d{2}/[^/]+\\.gif$`));
      assert.equal(uploaded.alt, 'Open Sign');
      assert.equal(typeof uploaded.id, 'number');
      const copy = await page.request.get(uploaded.url);
      const original = await page.request.get(imageUrl(site, catalogue, 'Café signs', 'open-sign.gif'));
      assert.equal(copy.status(), 200);
      assert.ok(Buffer.compare(await copy.body(), await original.body()) === 0, 'the Media Library copy differs from the plugin\'s image');
      // A drag inserts the image from the plugin's folder.
      const badges = await blockEditor.openCategory(page, "Bob's Badges");
      await blockEditor.mediaItems(badges);
      await blockEditor.dragIntoCanvas(page, badges.getByRole('option', { name: "Bob's Badge", exact: true }));
      await page.waitForFunction(() => window.wp.data.select('core/block-editor').getBlocks().filter((block) => block.name === 'core/image').length === 2);
      const [, dragged] = await blockEditor.imageBlocks(page);
      assert.deepEqual(dragged, { url: imageUrl(site, catalogue, "Bob's badges", "Bob's badge.png"), alt: "Bob's Badge", id: null });
      await blockEditor.closeInserter(page);
    } finally {
      // The Media Library is empty again: with an image in it, the tab would
      // show core's own Images category too.
      if (typeof uploaded?.id === 'number') {
        await page.evaluate((id) => window.wp.apiFetch({ path: `/wp/v2/media/${id}?force=true`, method: 'DELETE' }), uploaded.id);
      }
    }
  });

  sut.test('block editor: a user who may not upload inserts from the Media tab by the plugin\'s address', async () => {
    const { site, stars } = sut;
    const own = await sut.pageAs(sut.contributor);
    try {
      const canvas = await blockEditor.open(own, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(own, canvas, 'core/paragraph', { content: 'By a contributor ' });
      const panel = await blockEditor.openCategory(own, 'Stars');
      await blockEditor.mediaItems(panel);
      await panel.getByRole('option', { name: 'Gold Star', exact: true }).click();
      const dialog = own.getByRole('dialog', { name: 'Insert external image' });
      await dialog.waitFor();
      await dialog.getByRole('button', { name: 'Insert', exact: true }).click();
      await own.waitForFunction(() => window.wp.data.select('core/block-editor').getBlocks().some((block) => block.name === 'core/image'));
      assert.deepEqual(await blockEditor.imageBlocks(own), [{ url: imageUrl(site, stars, 'stars', 'gold-star.png'), alt: 'Gold Star', id: null }]);
    } finally {
      await own.context().close();
    }
  });

  sut.test('block editor: a long group is one Media tab category per part, and a search in one searches the whole group', async () => {
    const { site, page } = sut;
    const fixture = fixtures.longGroup(LONG_COUNT);
    await sut.withPlugin('long', fixture, 'plugin_707808909', async (long) => {
      const { parts } = longGroup(sut, long, fixture);
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Long ' });
      const categories = await blockEditor.mediaCategories(page);
      assert.deepEqual(categories.slice(-3), parts.map((part) => `Long (${part})`).concat('Short'));
      const panel = await blockEditor.openCategory(page, `Long (${parts[0]})`);
      assert.equal((await blockEditor.mediaItems(panel)).length, 75);
      assert.deepEqual((await blockEditor.search(panel, 'image 150')).map((item) => item.title), ['Image 150']);
      await blockEditor.closeInserter(page);
    });
  });

  // The category shows the small previews, fetched once it opens and none of
  // the large images; what a drag inserts is the large image itself.
  // Its column is about 230 px wide: photos fill it from a preview of 240 px
  // at most, fetched once the category opens; what goes in is the image itself.
  sut.test('block editor: a group of large images shows previews that fill the Media tab\'s column and inserts the images themselves', async () => {
    const { site, page } = sut;
    const fixture = fixtures.largeImages;
    await sut.withPlugin('large', fixture, 'plugin_505606707', async (large) => {
      const { group, mediaPreviews: previews, fetched, beach } = largeGroup(sut, large, fixture);
      const tab = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(page, tab, 'core/paragraph', { content: 'Media tab' });
      assert.ok((await blockEditor.mediaCategories(page)).includes(group.title));
      assert.deepEqual(await fetched(page.mainFrame()), [], 'previews loaded before the category was opened');
      const panel = await blockEditor.openCategory(page, group.title);
      assert.deepEqual(await blockEditor.mediaItems(panel), group.images.map((image, i) => ({ title: image.text, src: previews[i], loaded: true })));
      assert.deepEqual(await fetched(page.mainFrame()), [...previews].sort(), 'the Media tab fetched other files than its previews');
      const shown = await panel.getByRole('option').evaluateAll((items) => items.map((item) => {
        const img = item.querySelector('img');
        return { title: item.getAttribute('aria-label'), width: img.getBoundingClientRect().width, natural: [img.naturalWidth, img.naturalHeight] };
      }));
      for (const image of group.images) {
        const item = shown.find((entry) => entry.title === image.text);
        assert.deepEqual(item.natural, (image.mediaPreview ?? image).size, `the Media tab shows "${image.text}" from another file`);
        if (image.mediaPreview) assert.ok(item.width >= 180, `"${image.text}" is shown ${item.width} px wide in the Media tab`);
      }
      await blockEditor.dragIntoCanvas(page, panel.getByRole('option', { name: 'Beach', exact: true }));
      await page.waitForFunction(() => window.wp.data.select('core/block-editor').getBlocks().some((block) => block.name === 'core/image'));
      assert.deepEqual(await blockEditor.imageBlocks(page), [{ url: beach.src, alt: 'Beach', id: null }]);
      await blockEditor.closeInserter(page);
    });
  });
});
