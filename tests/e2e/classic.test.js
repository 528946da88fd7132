'use strict';
// The TinyMCE button of each generated plugin, in the classic editor and in
// the block editor's Classic block, in every WordPress version under test
// (lib/site-setup.js sets the sites up).
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { forEachSite } = require('./lib/site-setup');
const editor = require('./lib/editor');
const fixtures = require('./lib/fixtures');
const {
  imageUrl, expectedTree, shownTree, installedFiles, assertImagesLoad, assertButtonIcon, assertScriptsLoadedWithPage,
  assertPreviewsLoaded, naturalSizes, largeGroup, longGroup, LONG_COUNT, inRightToLeft, previewGaps,
  imageSizes,
} = require('./lib/checks');

forEachSite(__filename, (sut) => {
  sut.test('classic editor: each button shows the menu tree its folders imply, previews loaded', async () => {
    const { site, page, catalogue, stars } = sut;
    await sut.openClassicEditor();
    await assertScriptsLoadedWithPage(sut, page.mainFrame());
    for (const [plugin, fixture] of [[catalogue, fixtures.catalogue], [stars, fixtures.stars]]) {
      await assertButtonIcon(sut, page.mainFrame(), plugin, fixture.name);
      const tree = await editor.readMenuTree(page.mainFrame(), fixture.name);
      assert.deepEqual(shownTree(tree), expectedTree(site, plugin, fixture));
      assertPreviewsLoaded(sut, tree);
    }
    if (sut.variant.screenshots) {
      await editor.menuButton(page.mainFrame(), fixtures.catalogue.name).click();
      await page.locator('div.mce-menu .mce-menu-item', { hasText: "Bob's Badges" }).first().hover();
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(sut.screenshots, 'editor-classic-menu.png'), clip: { x: 170, y: 40, width: 860, height: 420 } });
      await editor.closeMenus(page.mainFrame(), fixtures.catalogue.name);
    }
  });

  // In a right-to-left admin the menu is mirrored: each preview stands at
  // the start (right) of its entry, apart from its text.
  sut.test('classic editor: right to left, the menu keeps each preview apart from its text, mirrored', async () => {
    const { page, catalogue } = sut;
    await inRightToLeft(sut, async () => {
      await sut.openClassicEditor();
      assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
      await editor.menuButton(page.mainFrame(), fixtures.catalogue.name).click();
      await page.locator('div.mce-menu .mce-menu-item', { hasText: "Bob's Badges" }).first().hover();
      await page.locator(`div.mce-menu .mce-${catalogue.prefix}-image`, { hasText: 'Img 0012' }).waitFor();
      const classic = await previewGaps(page.mainFrame(), `div.mce-menu .mce-${catalogue.prefix}-image`, 'i.mce-ico', '.mce-text');
      assert.equal(classic.length, 2);
      for (const entry of classic) assert.ok(entry.rightOfText && entry.gap >= 6, `a classic entry's preview stands ${entry.gap} px from its text`);
      await editor.closeMenus(page.mainFrame(), fixtures.catalogue.name);
    });
  });

  sut.test('classic editor: chosen entries insert images that load', async () => {
    const { site, page, catalogue, stars } = sut;
    await sut.openClassicEditor();
    const choices = [
      [fixtures.catalogue, catalogue, "Bob's Badges", "Bob's Badge", "Bob's badges", "Bob's badge.png"],
      [fixtures.catalogue, catalogue, 'Café Signs', 'Menú Del Día', 'Café signs', 'menú del día.png'],
      [fixtures.catalogue, catalogue, 'Big Arrows', 'Buy Now', 'BIG arrows', 'BUY NOW.gif'],
      [fixtures.catalogue, catalogue, 'Big Arrows', '\u2039img Src=x Onerror=alert(1)\u203a', 'BIG arrows', '<img src=x onerror=alert(1)>.png'],
      [fixtures.stars, stars, 'Stars', 'Silver Star', 'stars', 'silver_star.jpg'],
    ];
    for (const [fixture, , groupText, entryText] of choices) {
      await editor.chooseEntry(page.mainFrame(), fixture.name, groupText, entryText);
    }
    const { images } = await editor.editorImages(page.mainFrame(), 'content');
    await assertImagesLoad(sut, images, choices.map(([, plugin, , entryText, folder, file]) => ({ src: imageUrl(site, plugin, folder, file), alt: entryText })));
  });

  sut.test('block editor: the Classic block shows both buttons, and they insert images that load', async () => {
    const { site, page, catalogue, stars } = sut;
    await page.goto(`${site.url}/wp-admin/post-new.php`);
    await page.waitForFunction(() => window.wp?.data?.select('core/block-editor') && window.wp.blocks?.getBlockType('core/freeform'));
    await page.evaluate(() => {
      const preferences = window.wp.data.dispatch('core/preferences');
      if (preferences?.set) preferences.set('core/edit-post', 'welcomeGuide', false);
      else if (window.wp.data.select('core/edit-post').isFeatureActive('welcomeGuide')) window.wp.data.dispatch('core/edit-post').toggleFeature('welcomeGuide');
    });
    const clientId = await page.evaluate(() => {
      const block = window.wp.blocks.createBlock('core/freeform');
      window.wp.data.dispatch('core/block-editor').insertBlocks(block);
      return block.clientId;
    });
    // WordPress 6.1 edits the Classic block in place; 6.5, whose canvas is
    // an iframe, edits it in a "Classic Editor" dialog. Both run the
    // block's TinyMCE (id editor-<clientId>) in the admin page itself.
    const editorId = `editor-${clientId}`;
    const frame = await frameWith(page, (id) => window.tinymce?.get(id)?.initialized === true, editorId);
    const dialog = frame.locator('.block-editor-freeform-modal');
    const inPlace = frame.locator(`#${editorId}`);
    if (await inPlace.isVisible()) await inPlace.click();
    await assertButtonIcon(sut, frame, catalogue, fixtures.catalogue.name);
    await assertButtonIcon(sut, frame, stars, fixtures.stars.name);
    await assertScriptsLoadedWithPage(sut, frame);
    const tree = await editor.readMenuTree(frame, fixtures.catalogue.name);
    assert.deepEqual(shownTree(tree), expectedTree(site, catalogue, fixtures.catalogue));
    assertPreviewsLoaded(sut, tree);
    await editor.chooseEntry(frame, fixtures.catalogue.name, 'Café Signs', 'Open Sign');
    await editor.chooseEntry(frame, fixtures.stars.name, 'Stars', 'Gold Star');
    const expected = [
      { src: imageUrl(site, catalogue, 'Café signs', 'open-sign.gif'), alt: 'Open Sign' },
      { src: imageUrl(site, stars, 'stars', 'gold-star.png'), alt: 'Gold Star' },
    ];
    const { images } = await editor.editorImages(frame, editorId);
    await assertImagesLoad(sut, images, expected);
    if (sut.variant.screenshots) {
      await editor.menuButton(frame, fixtures.catalogue.name).click();
      await frame.locator('div.mce-menu .mce-menu-item', { hasText: 'Café Signs' }).first().hover();
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(sut.screenshots, 'editor-classic-block.png') });
      await editor.closeMenus(frame, fixtures.catalogue.name);
    }
    // The block receives the editor's content when the dialog is saved, or
    // when the block loses focus.
    if (await dialog.isVisible()) await dialog.getByRole('button', { name: 'Save', exact: true }).click();
    else await page.locator('.editor-post-title__input').first().click();
    const saved = await page.evaluate((id) => window.wp.data.select('core/block-editor').getBlock(id).attributes.content, clientId);
    for (const image of expected) assert.ok(saved.includes(`src="${image.src}"`), `the block's content lacks ${image.src}:\n${saved}`);
    assert.deepEqual(await imageSizes(page, saved), [['48', '48'], ['48', '48']], 'the Classic block\'s images carry their own size');
  });

  sut.test('classic editor: a long group opens in parts, whose previews load as they come into view, and its images insert as any other', async () => {
    const { page } = sut;
    const fixture = fixtures.longGroup(LONG_COUNT);
    await sut.withPlugin('long', fixture, 'plugin_707808909', async (long) => {
      const { name, parts, last, secondPartFetched } = longGroup(sut, long, fixture);
      await sut.openClassicEditor();
      await editor.menuButton(page.mainFrame(), name).click();
      await page.locator('div.mce-menu .mce-menu-item', { hasText: 'Long' }).first().hover();
      await page.waitForTimeout(300);
      assert.deepEqual(await editor.lastMenuTexts(page.mainFrame()), parts);
      // A part of 75 entries is taller than the screen: the previews of the
      // entries below it wait until they are scrolled into view.
      await page.locator('div.mce-menu .mce-menu-item', { hasText: parts[1] }).last().hover();
      await page.waitForTimeout(1000);
      const seen = await secondPartFetched(page.mainFrame());
      assert.ok(seen.length > 0 && seen.length < 75, `the classic menu fetched ${seen.length} of 75 previews`);
      await editor.closeMenusAtTop(page.mainFrame(), name);
      await editor.chooseEntryAlong(page.mainFrame(), name, ['Long', parts[1]], 'Image 150');
      const { images } = await editor.editorImages(page.mainFrame(), 'content');
      await assertImagesLoad(sut, images, [last]);
    });
  });

  // The menu shows the small previews, fetched once it opens and none of the
  // large images; what an entry inserts is the large image itself.
  sut.test('classic editor: a group of large images installs its previews, shows them in the menu and inserts the images themselves', async () => {
    const { site, page } = sut;
    const fixture = fixtures.largeImages;
    await sut.withPlugin('large', fixture, 'plugin_505606707', async (large) => {
      assert.deepEqual(installedFiles(path.join(site.contentDir, 'plugins', large.prefix)).sort(), fixtures.publishedFiles(fixture));
      // Corvane's record of its previews lies beside the work folder, never inside it.
      assert.ok(fs.existsSync(path.join(path.dirname(large.workFolder), '.corvane', `${large.prefix}.previews`)), 'no record of the previews beside the work folder');
      assert.ok(!fs.existsSync(path.join(large.workFolder, 'corvane-previews', '.corvane-previews')), 'a record of the previews inside the work folder');
      const { group, previews, previewSizes, fetched, beach } = largeGroup(sut, large, fixture);
      await sut.openClassicEditor();
      assert.deepEqual(await fetched(page.mainFrame()), [], 'previews loaded before the menu was opened');
      const tree = await editor.readMenuTree(page.mainFrame(), fixture.name);
      assert.deepEqual(shownTree(tree), [{ text: group.title, disabled: false, items: group.images.map((image, i) => ({ text: image.text, disabled: false, preview: previews[i] })) }]);
      assert.deepEqual(await fetched(page.mainFrame()), [...previews].sort(), 'the classic menu fetched other files than its previews');
      assert.deepEqual(await naturalSizes(page.mainFrame(), previews), previewSizes);
      await editor.chooseEntry(page.mainFrame(), fixture.name, group.title, 'Beach');
      const { images } = await editor.editorImages(page.mainFrame(), 'content');
      await assertImagesLoad(sut, images, [beach]);
      assert.equal(images[0].naturalWidth, 600);
      assert.deepEqual(await imageSizes(page, (await editor.editorImages(page.mainFrame(), 'content')).content), [['600', '400']]);
    });
  });
});

// The frame (the page itself, or the block editor's canvas) in which probe
// holds.
async function frameWith(page, probe, arg, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    for (const frame of page.frames()) {
      if (await frame.evaluate(probe, arg).catch(() => false)) return frame;
    }
    if (Date.now() > deadline) throw new Error(`no frame of ${page.url()} became ready within ${timeoutMs / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}
