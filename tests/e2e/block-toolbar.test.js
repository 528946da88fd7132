'use strict';
// The menu of each generated plugin in the toolbar of the block editor's
// rich-text blocks, in every WordPress version under test (lib/site-setup.js
// sets the sites up).
const assert = require('node:assert/strict');
const path = require('node:path');
const { forEachSite } = require('./lib/site-setup');
const blockEditor = require('./lib/blockeditor');
const fixtures = require('./lib/fixtures');
const {
  imageUrl, expectedSections, shownSections, assertImagesLoad, pluginImagesFetched, paragraphNodes, largeGroup, longGroup, LONG_COUNT,
  inRightToLeft, previewGaps, imageSizes, installedFiles,
} = require('./lib/checks');

forEachSite(__filename, (sut) => {
  sut.test('block editor: every rich-text block shows both buttons, whose menus list the groups with their previews', async () => {
    const { site, page, catalogue, stars } = sut;
    const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
    for (const [name, attributes] of [['core/heading', { content: 'A heading' }], ['core/list', { content: 'An item' }],
      ['core/quote', { content: 'A quote' }], ['core/paragraph', { content: 'A paragraph with a toolbar' }]]) {
      await blockEditor.addBlock(page, canvas, name, attributes);
      for (const fixture of [fixtures.catalogue, fixtures.stars]) {
        assert.equal(await blockEditor.toolbarButton(page, fixture.name).count(), 1, `${name} has no button "${fixture.name}" in its toolbar`);
      }
    }
    assert.deepEqual(await pluginImagesFetched(page.mainFrame(), [catalogue, stars]), [], 'previews loaded before any menu was opened');
    for (const [plugin, fixture] of [[catalogue, fixtures.catalogue], [stars, fixtures.stars]]) {
      const icon = await blockEditor.toolbarIcon(page, fixture.name);
      assert.deepEqual(icon, { src: `${site.url}/wp-content/plugins/${plugin.prefix}/custom-icon.png`, width: 20, height: 20, loaded: true });
      const tree = await blockEditor.readMenu(page, fixture.name);
      assert.deepEqual(shownSections(tree), expectedSections(site, plugin, fixture));
      assert.equal(await page.locator('.components-dropdown-menu__menu').last().getByRole('searchbox').count(), 0, 'a menu of a few entries has a search field');
      for (const item of tree.flatMap((group) => group.items).filter((entry) => entry.preview)) {
        assert.ok(item.loaded, `the preview of "${item.text}" did not load`);
        assert.ok(item.previewBox.width >= 24 && item.previewBox.height >= 24, `the preview of "${item.text}" is too small`);
      }
      if (sut.variant.screenshots && plugin === catalogue) {
        await page.screenshot({ path: path.join(sut.screenshots, 'editor-block-toolbar.png'), clip: { x: 0, y: 0, width: 1000, height: 860 } });
      }
      await blockEditor.closeMenu(page);
      await blockEditor.showToolbar(page);
    }
  });

  // Two plugins, two buttons told apart: each icon is drawn from the
  // plugin's first image (a red arrow, a green one). Where a picture has no
  // place, in code, preformatted text and a button's label, neither is offered.
  sut.test('block editor: each plugin\'s button shows an icon drawn from its first image, and none is offered in code, preformatted text or a button', async () => {
    const { site, page } = sut;
    const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
    await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Icons' });
    const middle = (name) => blockEditor.toolbarButton(page, name).locator('img').evaluate(async (img) => {
      await img.decode();
      const canvasElement = document.createElement('canvas');
      canvasElement.width = img.naturalWidth;
      canvasElement.height = img.naturalHeight;
      const context = canvasElement.getContext('2d');
      context.drawImage(img, 0, 0);
      return { size: [img.naturalWidth, img.naturalHeight], colour: [...context.getImageData(img.naturalWidth / 2, img.naturalHeight / 2, 1, 1).data].slice(0, 3) };
    });
    const red = await middle(fixtures.catalogue.name);
    const green = await middle(fixtures.stars.name);
    assert.deepEqual([red.size, green.size], [[40, 40], [40, 40]]);
    assert.ok(red.colour[0] > 170 && red.colour[1] < 100, `the icon of "${fixtures.catalogue.name}" is not its first image, a red arrow: ${red.colour}`);
    assert.ok(green.colour[1] > 120 && green.colour[0] < 60, `the icon of "${fixtures.stars.name}" is not its first image, a green arrow: ${green.colour}`);
    for (const name of ['core/code', 'core/preformatted', 'core/button']) {
      const clientId = await page.evaluate((blockName) => {
        const { createBlock } = window.wp.blocks;
        const block = blockName === 'core/button'
          ? createBlock('core/buttons', {}, [createBlock('core/button', { text: 'Buy now' })])
          : createBlock(blockName, { content: 'text' });
        window.wp.data.dispatch('core/block-editor').insertBlocks(block);
        return block.innerBlocks.length ? block.innerBlocks[0].clientId : block.clientId;
      }, name);
      await blockEditor.placeCursorAtEnd(page, canvas, clientId);
      assert.equal(await page.evaluate(() => window.wp.data.select('core/block-editor').getSelectedBlock()?.name), name);
      for (const fixture of [fixtures.catalogue, fixtures.stars]) {
        assert.equal(await blockEditor.toolbarButton(page, fixture.name).count(), 0, `${name} offers "${fixture.name}"`);
      }
    }
  });

  sut.test('block editor: toolbar entries insert their images at the cursor, which stay after saving and load on the published page', async () => {
    const { site, page, catalogue, stars } = sut;
    const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
    const paragraph = await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'A' });
    const choices = [
      [fixtures.catalogue, catalogue, 'Big Arrows', 'Buy Now', 'BIG arrows', 'BUY NOW.gif'],
      [fixtures.catalogue, catalogue, "Bob's Badges", "Bob's Badge", "Bob's badges", "Bob's badge.png"],
      [fixtures.catalogue, catalogue, 'Café Signs', 'Menú Del Día', 'Café signs', 'menú del día.png'],
      [fixtures.stars, stars, 'Big Arrows', 'Green Arrow', 'big arrows', 'green-arrow.png'],
      [fixtures.stars, stars, 'Stars', 'Gold Star', 'stars', 'gold-star.png'],
    ];
    const expected = ['A'];
    for (const [i, [fixture, plugin, groupText, entryText, folder, file]] of choices.entries()) {
      await blockEditor.chooseEntry(page, fixture.name, groupText, entryText);
      await blockEditor.placeCursorAtEnd(page, canvas, paragraph);
      const letter = String.fromCharCode(66 + i);
      await page.keyboard.type(letter);
      expected.push({ tag: 'img', src: imageUrl(site, plugin, folder, file), alt: entryText }, letter);
    }
    const edited = await blockEditor.editedContent(page);
    assert.deepEqual(await paragraphNodes(page, edited.content), [expected]);
    const saved = await blockEditor.save(page, { title: 'Images from the block toolbar' });
    const reopened = await blockEditor.open(page, `${site.url}/wp-admin/post.php?post=${saved.id}&action=edit`);
    const afterReload = await blockEditor.editedContent(page);
    assert.deepEqual(afterReload.invalid, [], 'blocks became invalid after reloading');
    assert.deepEqual(await paragraphNodes(page, afterReload.content), [expected]);
    const shownInEditor = await reopened.locator('.block-editor-rich-text__editable img').evaluateAll((images) => Promise.all(images.map(async (img) => {
      if (!img.complete) await new Promise((done) => { img.onload = img.onerror = done; });
      return { src: img.getAttribute('src'), alt: img.getAttribute('alt'), naturalWidth: img.naturalWidth };
    })));
    const wanted = expected.filter((node) => typeof node === 'object').map(({ src, alt }) => ({ src, alt }));
    await assertImagesLoad(sut, shownInEditor, wanted);
    const published = await blockEditor.save(page, { status: 'publish' });
    assert.equal(published.status, 'publish');
    await page.goto(published.link);
    const onPage = await page.locator('img[src*="/wp-content/plugins/"]').evaluateAll((images) => Promise.all(images.map(async (img) => {
      if (!img.complete) await new Promise((done) => { img.onload = img.onerror = done; });
      return { src: img.getAttribute('src'), alt: img.getAttribute('alt'), naturalWidth: img.naturalWidth };
    })));
    await assertImagesLoad(sut, onPage, wanted);
    const fromPlugins = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
      .filter((name) => name.includes('/wp-content/plugins/')));
    assert.deepEqual([...new Set(fromPlugins)].sort(), [...new Set(wanted.map((image) => image.src))].sort(),
      'the published page loads something of the plugins besides the inserted images');
    const html = await (await fetch(published.link)).text();
    for (const plugin of [catalogue, stars]) {
      assert.ok(!html.includes(`${plugin.prefix}/buttons.js`) && !html.includes(`${plugin.prefix}/style.css`), `the site's front end loads ${plugin.prefix}'s editor files`);
    }
  });

  // Made with "Name files for the WordPress.org directory", a plugin
  // publishes its folders and images under names that Plugin Check accepts;
  // its menu still shows the names as written, and what it inserts loads.
  sut.test('block editor: a plugin made with --directory-names inserts images that load, from names Plugin Check accepts, with the menu as written', async () => {
    const { site, page } = sut;
    const fixture = { ...fixtures.catalogue, name: 'Directory Catalogue' };
    await sut.withPlugin('directory-names', fixture, 'plugin_909010111', async (plugin) => {
      const installed = installedFiles(path.join(site.pluginsDir, plugin.prefix));
      for (const file of installed) {
        assert.doesNotMatch(file, /\s/, `${file} holds white space`);
        assert.doesNotMatch(path.basename(file), /[!@#$%^&*()+=[\]{};:"'<>,?/\\|`~]/, `${file} holds a character Plugin Check refuses`);
      }
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      const paragraph = await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'A' });
      const tree = await blockEditor.readMenu(page, fixture.name);
      assert.deepEqual(tree.map((group) => ({ text: group.text, items: group.items.map((item) => item.text) })),
        fixture.groups.map((group) => ({ text: group.title, items: group.images.length ? group.images.map((image) => image.text) : ['No images'] })));
      for (const item of tree.flatMap((group) => group.items).filter((entry) => entry.preview)) {
        assert.ok(item.loaded, `the preview of "${item.text}" did not load`);
      }
      await blockEditor.closeMenu(page);
      const choices = [["Bob's Badges", "Bob's Badge"], ['Café Signs', 'Menú Del Día'], ['Big Arrows', 'Buy Now']];
      for (const [groupText, entryText] of choices) {
        await blockEditor.chooseEntry(page, fixture.name, groupText, entryText);
        await blockEditor.placeCursorAtEnd(page, canvas, paragraph);
      }
      const published = await blockEditor.save(page, { title: 'Images named for the directory', status: 'publish' });
      assert.equal(published.status, 'publish');
      await page.goto(published.link);
      const shown = await page.locator(`img[src*="/plugins/${plugin.prefix}/"]`).evaluateAll((images) => Promise.all(images.map(async (img) => {
        if (!img.complete) await new Promise((done) => { img.onload = img.onerror = done; });
        return { src: img.src, alt: img.getAttribute('alt'), loaded: img.naturalWidth > 0 };
      })));
      assert.deepEqual(shown.map(({ alt, loaded }) => ({ alt, loaded })), choices.map(([, text]) => ({ alt: text, loaded: true })));
      const base = `${site.url}/wp-content/plugins/${plugin.prefix}/`;
      for (const { src } of shown) {
        assert.ok(src.startsWith(base), src);
        assert.match(src.slice(base.length), /^[a-z0-9-]+\/[a-z0-9-]+\.[a-z0-9]+$/, `${src} is not a name for the directory`);
        assert.ok(installed.includes(src.slice(base.length)), `${src} is not one of the plugin's files`);
      }
    }, ['--directory-names']);
  });

  // Typing on after an insert must write text, not reopen the menu and
  // insert again: the caret is back in the text, after the new image.
  sut.test('block editor: after an insert from the toolbar menu, by mouse or by keyboard, the caret is in the text after the image and a screen reader hears what went in', async () => {
    const { site, page, stars } = sut;
    const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
    await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Before' });
    await blockEditor.chooseEntry(page, fixtures.stars.name, 'Stars', 'Gold Star');
    assert.deepEqual(await blockEditor.focusedElement(page), { tag: 'p', editable: true, text: 'Before' });
    assert.equal(await blockEditor.spoken(page), 'Image inserted: Gold Star');
    await page.keyboard.type(' by mouse ');
    await blockEditor.chooseEntryByKeyboard(page, fixtures.stars.name, 'Silver Star');
    assert.equal(await blockEditor.spoken(page), 'Image inserted: Silver Star');
    await page.keyboard.type(' by keyboard');
    const gold = { tag: 'img', src: imageUrl(site, stars, 'stars', 'gold-star.png'), alt: 'Gold Star' };
    const silver = { tag: 'img', src: imageUrl(site, stars, 'stars', 'silver_star.jpg'), alt: 'Silver Star' };
    const edited = await blockEditor.editedContent(page);
    assert.deepEqual(await paragraphNodes(page, edited.content), [['Before', gold, ' by mouse ', silver, ' by keyboard']]);
  });

  // In a right-to-left admin the menu is mirrored: each preview stands at
  // the start (right) of its entry with the same gap to its text.
  sut.test('block editor: right to left, the toolbar menu keeps each preview apart from its text, mirrored', async () => {
    const { site, page, catalogue } = sut;
    await inRightToLeft(sut, async () => {
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
      await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'RTL' });
      await blockEditor.readMenu(page, fixtures.catalogue.name);
      const toolbar = await previewGaps(page.mainFrame(), `.${catalogue.prefix}-menu [role="menuitem"]`, `.${catalogue.prefix}-preview`, `.${catalogue.prefix}-entry-text`);
      assert.equal(toolbar.length, 8);
      assert.deepEqual(toolbar, toolbar.map(() => ({ gap: 8, rightOfText: true })));
      await blockEditor.closeMenu(page);
    });
  });

  sut.test('block editor: a long menu scrolls within the screen', async () => {
    const { site, page, catalogue } = sut;
    await page.setViewportSize({ width: 1280, height: 520 });
    try {
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      const paragraph = await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Short screen' });
      await blockEditor.readMenu(page, fixtures.catalogue.name);
      const menu = page.locator('.components-popover').filter({ has: page.locator('.components-dropdown-menu__menu') }).last();
      const scroller = await menu.evaluate((popover) => {
        const box = popover.querySelector('.components-popover__content').getBoundingClientRect();
        const content = popover.querySelector('.components-popover__content');
        return { top: box.top, bottom: box.bottom, scrolls: content.scrollHeight > content.clientHeight };
      });
      assert.ok(scroller.top >= 0 && scroller.bottom <= 520, `the menu spans ${scroller.top}..${scroller.bottom} of a 520 px screen`);
      assert.ok(scroller.scrolls, 'the menu is cut off instead of scrolling');
      await blockEditor.closeMenu(page);
      await blockEditor.showToolbar(page);
      await blockEditor.chooseEntry(page, fixtures.catalogue.name, 'Café Signs', 'Open Sign');
      const edited = await blockEditor.editedContent(page);
      assert.deepEqual(await paragraphNodes(page, edited.content), [['Short screen', { tag: 'img', src: imageUrl(site, catalogue, 'Café signs', 'open-sign.gif'), alt: 'Open Sign' }]]);
      assert.ok(paragraph);
    } finally {
      await page.setViewportSize({ width: 1280, height: 860 });
    }
  });

  sut.test('block editor: a contributor gets the toolbar menu, whose entries insert their images', async () => {
    const { site, stars } = sut;
    const own = await sut.pageAs(sut.contributor);
    try {
      const canvas = await blockEditor.open(own, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(own, canvas, 'core/paragraph', { content: 'By a contributor ' });
      await blockEditor.chooseEntry(own, fixtures.stars.name, 'Stars', 'Silver Star');
      const edited = await blockEditor.editedContent(own);
      assert.deepEqual(await paragraphNodes(own, edited.content), [['By a contributor ', { tag: 'img', src: imageUrl(site, stars, 'stars', 'silver_star.jpg'), alt: 'Silver Star' }]]);
    } finally {
      await own.context().close();
    }
  });

  sut.test('block editor: a long group opens in parts in the toolbar menu, whose previews load as they come into view, and its images insert as any other', async () => {
    const { site, page } = sut;
    const fixture = fixtures.longGroup(LONG_COUNT);
    await sut.withPlugin('long', fixture, 'plugin_707808909', async (long) => {
      const { name, parts, last, secondPartFetched } = longGroup(sut, long, fixture);
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Long ' });
      const top = await blockEditor.readMenu(page, name);
      assert.deepEqual(top.map((section) => [section.text, section.items.map((item) => item.text)]), [['Long', parts], ['Short', ['Only One']]]);
      await page.locator('.components-dropdown-menu__menu').last().getByRole('menuitem', { name: parts[1] }).click();
      const opened = page.locator('.components-dropdown-menu__menu').last();
      await opened.getByText(`Long: ${parts[1]}`).waitFor();
      assert.equal(await opened.getByRole('menuitem').count(), 76);
      await page.waitForTimeout(1000);
      const seenInToolbar = await secondPartFetched(page.mainFrame());
      assert.ok(seenInToolbar.length > 0 && seenInToolbar.length < 75, `the toolbar menu fetched ${seenInToolbar.length} of 75 previews`);
      await blockEditor.scrollThroughPictures(opened);
      assert.equal((await secondPartFetched(page.mainFrame())).length, 75, 'scrolling down the menu loads every preview that comes into view');
      await opened.getByRole('menuitem', { name: 'Image 150', exact: true }).click();
      const edited = await blockEditor.editedContent(page);
      assert.deepEqual(await paragraphNodes(page, edited.content), [['Long ', { tag: 'img', ...last }]]);
    });
  });

  // A menu of more than 20 entries: a search field at its top, which
  // looks through every group and part as one types, and the keys of a
  // list (Home, End, Escape back out of a part).
  sut.test('block editor: a long toolbar menu searches as one types, and is walked with the keys of a list', async () => {
    const { site, page } = sut;
    const fixture = fixtures.longGroup(150);
    await sut.withPlugin('long-search', fixture, 'plugin_606707808', async (long) => {
      const parts = ['Image 001 – Image 075', 'Image 076 – Image 150'];
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Found ' });
      await blockEditor.toolbarButton(page, fixture.name).click();
      const menu = page.locator('.components-dropdown-menu__menu').last();
      const field = menu.getByRole('searchbox', { name: 'Search images' });
      await field.waitFor();
      const focused = () => page.evaluate(() => document.activeElement?.textContent.replace(/[\u203a\u2039]/g, '') ?? null);
      const shown = () => menu.evaluate((element) => [...element.querySelectorAll('.components-menu-group')].map((group) => [
        group.querySelector('.components-menu-group__label')?.textContent ?? null,
        [...group.querySelectorAll('[role="menuitem"]')].map((item) => item.textContent.replace(/[\u203a\u2039]/g, '')),
      ]));
      assert.ok(await field.evaluate((input) => input === document.activeElement), 'the search field has the focus as the menu opens');
      await page.keyboard.type('image 14');
      assert.deepEqual(await shown(), [['Long', ['Image 140', 'Image 141', 'Image 142', 'Image 143', 'Image 144', 'Image 145', 'Image 146', 'Image 147', 'Image 148', 'Image 149']]]);
      await field.fill('ONLY');
      assert.deepEqual(await shown(), [['Short', ['Only One']]]);
      await field.fill('nothing like it');
      assert.deepEqual(await shown(), [[null, ['No images found']]]);
      // Many matches: the first hundred, and how many more there are.
      const all = fixture.groups[0].images.map((image) => image.text);
      await field.fill('IMAGE');
      const [[label, many]] = await shown();
      assert.equal(label, 'Long');
      assert.deepEqual(many, [...all.slice(0, 100), '50 more images: type more of the name']);
      if (sut.variant.screenshots) {
        await field.fill('image 1');
        await blockEditor.scrollThroughPictures(menu);
        await menu.evaluate((element) => element.closest('.components-popover__content').scrollTo(0, 0));
        await page.screenshot({ path: path.join(sut.screenshots, 'editor-block-toolbar-search.png'), clip: { x: 0, y: 0, width: 1000, height: 860 } });
      }
      await field.fill('');
      assert.deepEqual(await shown(), [['Long', parts], ['Short', ['Only One']]]);
      // The keys: down from the field into the list, End and Home, a part
      // opened and left with Escape, which closes the menu only after.
      await page.keyboard.press('ArrowDown');
      assert.equal(await focused(), parts[0]);
      assert.equal(await menu.getByRole('menuitem', { name: parts[0] }).getAttribute('aria-haspopup'), 'true');
      await page.keyboard.press('End');
      assert.equal(await focused(), 'Only One');
      await page.keyboard.press('Home');
      assert.equal(await focused(), parts[0]);
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await menu.getByText(`Long: ${parts[1]}`).waitFor();
      assert.equal(await focused(), 'Back');
      await page.keyboard.press('End');
      assert.equal(await focused(), 'Image 150');
      await page.keyboard.press('Escape');
      await menu.getByText('Only One').waitFor();
      assert.equal(await focused(), parts[1], 'Escape goes back to the part it left, menu open');
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
      // What the search found inserts like any entry, caret after it.
      await blockEditor.placeCursorAtEnd(page, canvas, await page.evaluate(() => window.wp.data.select('core/block-editor').getSelectedBlockClientId()));
      await blockEditor.toolbarButton(page, fixture.name).click();
      await page.keyboard.type('image 150');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await menu.waitFor({ state: 'detached' });
      await page.keyboard.type(' it is');
      const edited = await blockEditor.editedContent(page);
      assert.deepEqual(await paragraphNodes(page, edited.content), [['Found ', { tag: 'img', src: imageUrl(site, long, 'long', 'image-150.png'), alt: 'Image 150' }, ' it is']]);
    });
  });

  // The menu shows the small previews, fetched once it opens and none of the
  // large images; what an entry inserts is the large image itself.
  sut.test('block editor: a group of large images shows small previews in the toolbar menu and inserts the images themselves', async () => {
    const { site, page } = sut;
    const fixture = fixtures.largeImages;
    await sut.withPlugin('large', fixture, 'plugin_505606707', async (large) => {
      const { group, previews, fetched, harbour } = largeGroup(sut, large, fixture);
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Large ' });
      assert.deepEqual(await fetched(page.mainFrame()), [], 'previews loaded before the toolbar menu was opened');
      const sections = await blockEditor.readMenu(page, fixture.name);
      assert.deepEqual(sections.map((section) => ({ text: section.text, items: section.items.map(({ text, preview, loaded }) => ({ text, preview, loaded })) })),
        [{ text: group.title, items: group.images.map((image, i) => ({ text: image.text, preview: previews[i], loaded: true })) }]);
      assert.deepEqual(await fetched(page.mainFrame()), [...previews].sort(), 'the toolbar menu fetched other files than its previews');
      await blockEditor.closeMenu(page);
      await blockEditor.showToolbar(page);
      await blockEditor.chooseEntry(page, fixture.name, group.title, 'Harbour At Dusk');
      const edited = await blockEditor.editedContent(page);
      assert.deepEqual(await paragraphNodes(page, edited.content), [['Large ', { tag: 'img', ...harbour }]]);
      assert.deepEqual(await imageSizes(page, edited.content), [['600', '400']]);
      const shown = await canvas.locator('.block-editor-rich-text__editable img').evaluate(async (img) => {
        if (!img.complete) await new Promise((done) => { img.onload = img.onerror = done; });
        return img.naturalWidth;
      });
      assert.equal(shown, 600);
    });
  });

  // A photo of 1200 px inline in a paragraph and in a quote: shown at the
  // text's width in the editor and on the published page, which a phone of
  // 390 px shows without scrolling sideways.
  sut.test('block editor: a 1200 px photo inserted into the text is never wider than the text, in the editor and on a phone', async () => {
    const { site, page } = sut;
    const fixture = fixtures.widePhoto;
    await sut.withPlugin('wide', fixture, 'plugin_303404505', async (wide) => {
      // Each photo's size attributes, shown box, and the room of the text it sits in.
      const measure = (frame) => frame.locator(`img[src*="/${wide.prefix}/wide/"]`).evaluateAll((images) => Promise.all(images.map(async (img) => {
        await img.decode().catch(() => {});
        const box = img.getBoundingClientRect();
        const text = img.closest('p').getBoundingClientRect();
        return { size: [img.getAttribute('width'), img.getAttribute('height')], natural: img.naturalWidth, width: box.width, room: text.width, ratio: box.width / box.height };
      })));
      const assertFits = (shown, where) => {
        assert.equal(shown.length, 2, `two photos ${where}`);
        for (const image of shown) {
          assert.deepEqual(image.size, ['1200', '800'], `the photo ${where} carries its own size`);
          assert.equal(image.natural, 1200);
          assert.ok(image.width <= image.room + 0.5, `the photo ${where} is ${image.width} px wide in a text of ${image.room} px`);
          assert.ok(Math.abs(image.ratio - 1.5) < 0.02, `the photo ${where} is out of proportion: ${image.ratio}`);
        }
      };
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'A wide photo ' });
      await blockEditor.chooseEntry(page, fixture.name, 'Wide', 'Harbour Wide');
      await blockEditor.addBlock(page, canvas, 'core/quote', { content: 'Quoted ' });
      await blockEditor.chooseEntry(page, fixture.name, 'Wide', 'Harbour Wide');
      assertFits(await measure(canvas), 'in the editor');
      const published = await blockEditor.save(page, { title: 'A wide photo', status: 'publish' });
      const phone = await page.context().browser().newContext({ viewport: { width: 390, height: 844 } });
      try {
        const visitor = await phone.newPage();
        await visitor.goto(published.link);
        await visitor.waitForLoadState('load');
        assertFits(await measure(visitor.mainFrame()), 'on the published page');
        const scrollWidth = await visitor.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(scrollWidth <= 390, `the published page is ${scrollWidth} px wide on a 390 px phone`);
      } finally {
        await phone.close();
        // The photos go with the plugin: the post goes too, so that no later
        // page shows it without them.
        await page.evaluate((id) => window.wp.apiFetch({ path: `/wp/v2/posts/${id}`, method: 'DELETE' }), published.id);
      }
    });
  });
});
