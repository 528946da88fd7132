'use strict';
// Generated plugins in real WordPress sites, driven through a real browser:
// Debian 12's WordPress 6.1 on MariaDB, WordPress 6.5 from npm on SQLite and
// Debian 13's WordPress 6.8 on MariaDB.
// Needs CORVANE_CLI (the corvane-cli to test) and CORVANE_E2E_WORK (a folder
// it may fill); CORVANE_E2E_SCREENSHOTS names a folder for the README's
// screenshots (docs/ when they are to be renewed); CORVANE_E2E_VERSIONS (say
// "6.8" or "6.1 6.5") runs only those versions' sites.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const wordpress = require('./lib/wordpress');
const { launch, watchForErrors } = require('./lib/browser');
const admin = require('./lib/admin');
const editor = require('./lib/editor');
const blockEditor = require('./lib/blockeditor');
const fixtures = require('./lib/fixtures');
const { generatePlugin } = require('./lib/corvane');
const { encodePng, drawPicture, shapes } = require('./lib/images');

const CLI = process.env.CORVANE_CLI;
const WORK = process.env.CORVANE_E2E_WORK;
const SCREENSHOTS = process.env.CORVANE_E2E_SCREENSHOTS || (WORK && path.join(WORK, 'screenshots'));

// mediaTab: the editor offers inserter media categories (6.4 and later).
const SITES = [
  { kind: 'debian', label: 'WordPress 6.1 (Debian 12, MariaDB)', version: /^6\.1\./, mediaTab: false, screenshots: false },
  { kind: 'playground', build: '6.5', label: 'WordPress 6.5 (npm, SQLite)', version: /^6\.5\./, mediaTab: true, screenshots: false },
  { kind: 'trixie', label: 'WordPress 6.8 (Debian 13, MariaDB)', version: /^6\.8\./, mediaTab: true, screenshots: true },
].filter((site) => !process.env.CORVANE_E2E_VERSIONS
  || process.env.CORVANE_E2E_VERSIONS.split(/[\s,]+/).some((version) => site.version.test(`${version}.`)));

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

before(() => {
  assert.ok(CLI && fs.existsSync(CLI), `CORVANE_CLI must name the corvane-cli to test (got ${CLI})`);
  assert.ok(WORK, 'CORVANE_E2E_WORK must name a work folder');
  fs.rmSync(WORK, { recursive: true, force: true });
  fs.mkdirSync(SCREENSHOTS, { recursive: true });
});

for (const variant of SITES) {
  describe(variant.label, () => {
    let site;
    let browser;
    let page;
    const jsErrors = [];
    const consoleMessages = [];
    const responses = new Map();
    let baseline = new Set();
    let consoleBaseline = new Set();
    let errorBaseline = new Set();
    let contributor;
    let subscriber;
    let catalogue;
    let stars;
    let banner;

    // A page of its own for another user, watched like the admin's.
    async function pageAs(user) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
      const own = await context.newPage();
      await watchForErrors(own, jsErrors, consoleMessages);
      await admin.logIn(own, site, user);
      return own;
    }

    // The pages the users pass through; visited once before any upload, so
    // that what core itself logs there is known before the plugins arrive
    // (6.1's block editor, say, asks for templates that a contributor may
    // not read).
    async function tour() {
      for (const address of ['/wp-admin/', '/wp-admin/plugins.php', '/wp-admin/plugin-install.php',
        '/wp-admin/post-new.php?post_type=page', '/wp-admin/post-new.php']) {
        await page.goto(`${site.url}${address}`);
        await page.waitForTimeout(1500);
      }
      contributor = await admin.addUser(page, 'contributor');
      subscriber = await admin.addUser(page, 'subscriber');
      for (const [user, addresses] of [[contributor, ['/wp-admin/post-new.php']], [subscriber, ['/wp-admin/', '/']]]) {
        const own = await pageAs(user);
        for (const address of addresses) {
          await own.goto(`${site.url}${address}`);
          await own.waitForTimeout(1500);
        }
        await own.context().close();
      }
    }

    async function openClassicEditor() {
      await page.goto(`${site.url}/wp-admin/post-new.php?post_type=page`);
      await page.waitForFunction(() => window.tinymce?.get('content')?.initialized === true);
    }

    async function assertImagesLoad(images, expected) {
      assert.deepEqual(images.map(({ src, alt }) => ({ src, alt })), expected);
      for (const image of images) {
        assert.ok(image.naturalWidth > 0, `${image.src} did not load in the editor`);
        const response = await page.request.get(image.src);
        assert.equal(response.status(), 200, `${image.src} answered ${response.status()}`);
        assert.match(response.headers()['content-type'] || '', /^image\//, `${image.src} is served as ${response.headers()['content-type']}`);
      }
    }

    async function assertButtonIcon(frame, plugin, name) {
      const icon = await editor.buttonIcon(frame, name);
      const expected = `${site.url}/wp-content/plugins/${plugin.prefix}/custom-icon.png`;
      assert.equal(icon.url, expected, `the button of "${name}" shows no icon from its style.css`);
      assert.equal(responses.get(expected)?.status, 200, `${expected} did not load`);
      assert.deepEqual([icon.width, icon.height], [20, 20]);
    }

    // TinyMCE finds each button registered when it starts: the page loaded
    // each plugin's script once, and TinyMCE did not fetch it again.
    async function assertScriptsLoadedWithPage(frame) {
      const scripts = await frame.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
        .filter((name) => /\/plugins\/plugin_\d+\/buttons\.js/.test(name)).map((name) => name.replace(/^.*\/plugins\//, '').replace(/\?.*$/, (query) => (query.includes('wp-mce') ? '?wp-mce' : ''))));
      assert.deepEqual(scripts.sort(), [`${catalogue.prefix}/buttons.js`, `${stars.prefix}/buttons.js`]);
    }

    function assertPreviewsLoaded(tree) {
      for (const group of tree) {
        for (const item of group.items) {
          if (item.preview === null) continue;
          const seen = responses.get(item.preview);
          assert.ok(seen, `the preview of "${item.text}" was never requested: ${item.preview}`);
          assert.equal(seen.status, 200, `the preview of "${item.text}" answered ${seen.status}`);
          assert.match(seen.type, /^image\//, `the preview of "${item.text}" is served as ${seen.type}`);
          assert.ok(item.previewBox.width >= 24 && item.previewBox.height >= 24,
            `the preview of "${item.text}" is ${item.previewBox.width}x${item.previewBox.height}, too small to pick by sight`);
        }
      }
    }

    before(async () => {
      site = await wordpress.startSite({ kind: variant.kind, build: variant.build, label: variant.label, workDir: path.join(WORK, 'sites') });
      const bannerFile = path.join(site.contentDir, 'uploads', "bob's banner.png");
      fs.writeFileSync(bannerFile, encodePng(drawPicture(234, 60, [
        { colour: [34, 113, 177], cover: shapes.rect(0, 0, 234, 60) },
        { colour: [255, 255, 255], cover: shapes.circle(30, 30, 18) },
      ])));
      banner = {
        image: `${site.url}/wp-content/uploads/bob's banner.png`,
        target: `${site.url}/?corvane-banner=1&from=bob's`,
      };
      const plugins = path.join(WORK, 'plugins', variant.kind);
      catalogue = generatePlugin({ cli: CLI, dir: path.join(plugins, 'catalogue'), fixture: fixtures.catalogue, prefix: 'plugin_101202303', banner });
      stars = generatePlugin({ cli: CLI, dir: path.join(plugins, 'stars'), fixture: fixtures.stars, prefix: 'plugin_404505606' });
      browser = await launch();
      const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
      page = await context.newPage();
      await watchForErrors(page, jsErrors, consoleMessages);
      page.on('response', (response) => responses.set(response.url(), { status: response.status(), type: response.headers()['content-type'] || '' }));
      await admin.logIn(page, site);
    });

    after(async () => {
      if (browser) await browser.close();
      if (site) await wordpress.stopSite(site);
    });

    test('runs the WordPress under test, with the TinyMCE it bundles', () => {
      assert.match(site.version, variant.version);
      assert.match(site.tinymceVersion, /^4911\d-/);
    });

    test('installs and activates two generated plugins through "Upload Plugin"', async () => {
      await tour();
      baseline = new Set(wordpress.logEntries(site));
      consoleBaseline = new Set(consoleMessages);
      errorBaseline = new Set(jsErrors);
      for (const plugin of [catalogue, stars]) {
        const redirect = await admin.uploadAndActivate(page, site, plugin.zip);
        assert.equal(redirect.status, 302);
        assert.match(redirect.location, /\/wp-admin\/plugins\.php\?activate=true/);
      }
      const active = await admin.activePlugins(page, site);
      for (const plugin of [catalogue, stars]) assert.ok(active.includes(`${plugin.prefix}/plugin.php`), `${plugin.prefix} is not active: ${active}`);
    });

    // Placeholder-looking names, a description WordPress could split, and
    // strays beside the images: the installed folder holds exactly what the
    // plugin publishes. Deactivated again, so the tests below see only the two.
    test('a plugin made from hostile names and strays installs exactly its published files', async () => {
      const hostile = generatePlugin({ cli: CLI, dir: path.join(WORK, 'plugins', variant.kind, 'hostile'), fixture: fixtures.hostile, prefix: 'plugin_808909010' });
      const redirect = await admin.uploadAndActivate(page, site, hostile.zip);
      assert.equal(redirect.status, 302);
      assert.match(redirect.location, /\/wp-admin\/plugins\.php\?activate=true/);
      const installed = path.join(site.contentDir, 'plugins', hostile.prefix);
      const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
        ? walk(path.join(dir, entry.name)).map((inner) => `${entry.name}/${inner}`) : [entry.name]));
      assert.deepEqual(walk(installed).sort(), fixtures.publishedFiles(fixtures.hostile));
      await openClassicEditor();
      const tree = await editor.readMenuTree(page.mainFrame(), fixtures.hostile.name);
      assert.deepEqual(shownTree(tree), expectedTree(site, hostile, fixtures.hostile));
      assertPreviewsLoaded(tree);
      await admin.deactivate(page, site, `${hostile.prefix}/plugin.php`);
    });

    test('classic editor: each button shows the menu tree its folders imply, previews loaded', async () => {
      await openClassicEditor();
      await assertScriptsLoadedWithPage(page.mainFrame());
      for (const [plugin, fixture] of [[catalogue, fixtures.catalogue], [stars, fixtures.stars]]) {
        await assertButtonIcon(page.mainFrame(), plugin, fixture.name);
        const tree = await editor.readMenuTree(page.mainFrame(), fixture.name);
        assert.deepEqual(shownTree(tree), expectedTree(site, plugin, fixture));
        assertPreviewsLoaded(tree);
      }
      if (variant.screenshots) {
        await editor.menuButton(page.mainFrame(), fixtures.catalogue.name).click();
        await page.locator('div.mce-menu .mce-menu-item', { hasText: "Bob's Badges" }).first().hover();
        await page.waitForTimeout(300);
        await page.screenshot({ path: path.join(SCREENSHOTS, 'editor-classic-menu.png'), clip: { x: 170, y: 40, width: 860, height: 420 } });
        await editor.closeMenus(page.mainFrame(), fixtures.catalogue.name);
      }
    });

    test('classic editor: chosen entries insert images that load', async () => {
      await openClassicEditor();
      const choices = [
        [fixtures.catalogue, catalogue, "Bob's Badges", "Bob's Badge", "Bob's badges", "Bob's badge.png"],
        [fixtures.catalogue, catalogue, 'Café Signs', 'Menú Del Día', 'Café signs', 'menú del día.png'],
        [fixtures.catalogue, catalogue, 'Big Arrows', 'Buy Now', 'BIG arrows', 'BUY NOW.gif'],
        [fixtures.catalogue, catalogue, 'Big Arrows', '<img Src=x Onerror=alert(1)>', 'BIG arrows', '<img src=x onerror=alert(1)>.png'],
        [fixtures.stars, stars, 'Stars', 'Silver Star', 'stars', 'silver_star.jpg'],
      ];
      for (const [fixture, , groupText, entryText] of choices) {
        await editor.chooseEntry(page.mainFrame(), fixture.name, groupText, entryText);
      }
      const { images } = await editor.editorImages(page.mainFrame(), 'content');
      await assertImagesLoad(images, choices.map(([, plugin, , entryText, folder, file]) => ({ src: imageUrl(site, plugin, folder, file), alt: entryText })));
    });

    test('block editor: the Classic block shows both buttons, and they insert images that load', async () => {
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
      await assertButtonIcon(frame, catalogue, fixtures.catalogue.name);
      await assertButtonIcon(frame, stars, fixtures.stars.name);
      await assertScriptsLoadedWithPage(frame);
      const tree = await editor.readMenuTree(frame, fixtures.catalogue.name);
      assert.deepEqual(shownTree(tree), expectedTree(site, catalogue, fixtures.catalogue));
      assertPreviewsLoaded(tree);
      await editor.chooseEntry(frame, fixtures.catalogue.name, 'Café Signs', 'Open Sign');
      await editor.chooseEntry(frame, fixtures.stars.name, 'Stars', 'Gold Star');
      const expected = [
        { src: imageUrl(site, catalogue, 'Café signs', 'open-sign.gif'), alt: 'Open Sign' },
        { src: imageUrl(site, stars, 'stars', 'gold-star.png'), alt: 'Gold Star' },
      ];
      const { images } = await editor.editorImages(frame, editorId);
      await assertImagesLoad(images, expected);
      if (variant.screenshots) {
        await editor.menuButton(frame, fixtures.catalogue.name).click();
        await frame.locator('div.mce-menu .mce-menu-item', { hasText: 'Café Signs' }).first().hover();
        await page.waitForTimeout(300);
        await page.screenshot({ path: path.join(SCREENSHOTS, 'editor-classic-block.png') });
        await editor.closeMenus(frame, fixtures.catalogue.name);
      }
      // The block receives the editor's content when the dialog is saved, or
      // when the block loses focus.
      if (await dialog.isVisible()) await dialog.getByRole('button', { name: 'Save', exact: true }).click();
      else await page.locator('.editor-post-title__input').first().click();
      const saved = await page.evaluate((id) => window.wp.data.select('core/block-editor').getBlock(id).attributes.content, clientId);
      for (const image of expected) assert.ok(saved.includes(`src="${image.src}"`), `the block's content lacks ${image.src}:\n${saved}`);
    });

    // Resources this page fetched from a plugin's folder, apart from the
    // script, the stylesheet and the icon that every editor page loads.
    function pluginImagesFetched(frame, plugins) {
      return frame.evaluate((prefixes) => performance.getEntriesByType('resource').map((entry) => entry.name)
        .filter((name) => prefixes.some((prefix) => name.includes(`/wp-content/plugins/${prefix}/`)))
        .filter((name) => !/\/(buttons\.js|style\.css|custom-icon\.png)(\?|$)/.test(name)), plugins.map((plugin) => plugin.prefix));
    }

    // A paragraph's nodes as [text | {src, alt}], from the post's saved markup.
    function paragraphNodes(content) {
      return page.evaluate((html) => {
        const doc = new DOMParser().parseFromString(html, 'text/html');
        return [...doc.querySelectorAll('p')].map((p) => [...p.childNodes].map((node) => (node.nodeType === Node.TEXT_NODE
          ? node.textContent
          : { tag: node.tagName.toLowerCase(), src: node.getAttribute('src'), alt: node.getAttribute('alt') })));
      }, content);
    }

    const toolbarChoices = () => [
      [fixtures.catalogue, catalogue, 'Big Arrows', 'Buy Now', 'BIG arrows', 'BUY NOW.gif'],
      [fixtures.catalogue, catalogue, "Bob's Badges", "Bob's Badge", "Bob's badges", "Bob's badge.png"],
      [fixtures.catalogue, catalogue, 'Café Signs', 'Menú Del Día', 'Café signs', 'menú del día.png'],
      [fixtures.stars, stars, 'Big Arrows', 'Green Arrow', 'big arrows', 'green-arrow.png'],
      [fixtures.stars, stars, 'Stars', 'Gold Star', 'stars', 'gold-star.png'],
    ];

    test('block editor: every rich-text block shows both buttons, whose menus list the groups with their previews', async () => {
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
        for (const item of tree.flatMap((group) => group.items).filter((entry) => entry.preview)) {
          assert.ok(item.loaded, `the preview of "${item.text}" did not load`);
          assert.ok(item.previewBox.width >= 24 && item.previewBox.height >= 24, `the preview of "${item.text}" is too small`);
        }
        if (variant.screenshots && plugin === catalogue) {
          await page.screenshot({ path: path.join(SCREENSHOTS, 'editor-block-toolbar.png'), clip: { x: 0, y: 0, width: 1000, height: 860 } });
        }
        await blockEditor.closeMenu(page);
        await blockEditor.showToolbar(page);
      }
    });

    test('block editor: toolbar entries insert their images at the cursor, which stay after saving and load on the published page', async () => {
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      const paragraph = await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'A' });
      const choices = toolbarChoices();
      const expected = ['A'];
      for (const [i, [fixture, plugin, groupText, entryText, folder, file]] of choices.entries()) {
        await blockEditor.chooseEntry(page, fixture.name, groupText, entryText);
        await blockEditor.placeCursorAtEnd(page, canvas, paragraph);
        const letter = String.fromCharCode(66 + i);
        await page.keyboard.type(letter);
        expected.push({ tag: 'img', src: imageUrl(site, plugin, folder, file), alt: entryText }, letter);
      }
      const edited = await blockEditor.editedContent(page);
      assert.deepEqual(await paragraphNodes(edited.content), [expected]);
      const saved = await blockEditor.save(page, { title: 'Images from the block toolbar' });
      const reopened = await blockEditor.open(page, `${site.url}/wp-admin/post.php?post=${saved.id}&action=edit`);
      const afterReload = await blockEditor.editedContent(page);
      assert.deepEqual(afterReload.invalid, [], 'blocks became invalid after reloading');
      assert.deepEqual(await paragraphNodes(afterReload.content), [expected]);
      const shownInEditor = await reopened.locator('.block-editor-rich-text__editable img').evaluateAll((images) => Promise.all(images.map(async (img) => {
        if (!img.complete) await new Promise((done) => { img.onload = img.onerror = done; });
        return { src: img.getAttribute('src'), alt: img.getAttribute('alt'), naturalWidth: img.naturalWidth };
      })));
      const wanted = expected.filter((node) => typeof node === 'object').map(({ src, alt }) => ({ src, alt }));
      await assertImagesLoad(shownInEditor, wanted);
      const published = await blockEditor.save(page, { status: 'publish' });
      assert.equal(published.status, 'publish');
      await page.goto(published.link);
      const onPage = await page.locator('img[src*="/wp-content/plugins/"]').evaluateAll((images) => Promise.all(images.map(async (img) => {
        if (!img.complete) await new Promise((done) => { img.onload = img.onerror = done; });
        return { src: img.getAttribute('src'), alt: img.getAttribute('alt'), naturalWidth: img.naturalWidth };
      })));
      await assertImagesLoad(onPage, wanted);
      const fromPlugins = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
        .filter((name) => name.includes('/wp-content/plugins/')));
      assert.deepEqual([...new Set(fromPlugins)].sort(), [...new Set(wanted.map((image) => image.src))].sort(),
        'the published page loads something of the plugins besides the inserted images');
      const html = await (await fetch(published.link)).text();
      for (const plugin of [catalogue, stars]) {
        assert.ok(!html.includes(`${plugin.prefix}/buttons.js`) && !html.includes(`${plugin.prefix}/style.css`), `the site's front end loads ${plugin.prefix}'s editor files`);
      }
    });

    test('block editor: a long menu scrolls within the screen', async () => {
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
        assert.deepEqual(await paragraphNodes(edited.content), [['Short screen', { tag: 'img', src: imageUrl(site, catalogue, 'Café signs', 'open-sign.gif'), alt: 'Open Sign' }]]);
        assert.ok(paragraph);
      } finally {
        await page.setViewportSize({ width: 1280, height: 860 });
      }
    });

    if (variant.mediaTab) {
      test('block editor: the Media tab has one category per group with images; search, click and drag insert them', async () => {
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
        if (variant.screenshots) {
          await page.screenshot({ path: path.join(SCREENSHOTS, 'editor-media-tab.png'), clip: { x: 0, y: 0, width: 1000, height: 860 } });
        }
        assert.deepEqual((await blockEditor.search(cafe, 'DÍA')).map((item) => item.title), ['Menú Del Día']);
        assert.deepEqual((await blockEditor.search(cafe, 'sign')).map((item) => item.title), ['Open Sign']);
        assert.deepEqual((await blockEditor.search(cafe, 'nothing like it')).map((item) => item.title), []);
        assert.deepEqual((await blockEditor.search(cafe, '')).map((item) => item.title), ['Menú Del Día', 'Open Sign']);
        // A user who may upload: WordPress copies the image into the Media Library.
        await cafe.getByRole('option', { name: 'Open Sign', exact: true }).click();
        await page.getByText('Image uploaded and inserted.').first().waitFor();
        const [uploaded] = await blockEditor.imageBlocks(page);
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
      });
    } else {
      test('block editor: without inserter media categories the script registers none and fails nowhere', async () => {
        await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
        assert.equal(await page.evaluate(() => typeof window.wp.data.dispatch('core/block-editor').registerInserterMediaCategory), 'undefined');
      });
    }

    test('a contributor gets every part; a user who may not upload inserts from the Media tab by the plugin\'s address', async () => {
      const own = await pageAs(contributor);
      try {
        const canvas = await blockEditor.open(own, `${site.url}/wp-admin/post-new.php`);
        await blockEditor.addBlock(own, canvas, 'core/paragraph', { content: 'By a contributor ' });
        await blockEditor.chooseEntry(own, fixtures.stars.name, 'Stars', 'Silver Star');
        const edited = await blockEditor.editedContent(own);
        assert.deepEqual(await paragraphNodes(edited.content), [['By a contributor ', { tag: 'img', src: imageUrl(site, stars, 'stars', 'silver_star.jpg'), alt: 'Silver Star' }]]);
        if (variant.mediaTab) {
          const panel = await blockEditor.openCategory(own, 'Stars');
          await blockEditor.mediaItems(panel);
          await panel.getByRole('option', { name: 'Gold Star', exact: true }).click();
          const dialog = own.getByRole('dialog', { name: 'Insert external image' });
          await dialog.waitFor();
          await dialog.getByRole('button', { name: 'Insert', exact: true }).click();
          await own.waitForFunction(() => window.wp.data.select('core/block-editor').getBlocks().some((block) => block.name === 'core/image'));
          assert.deepEqual(await blockEditor.imageBlocks(own), [{ url: imageUrl(site, stars, 'stars', 'gold-star.png'), alt: 'Gold Star', id: null }]);
        }
      } finally {
        await own.context().close();
      }
    });

    test('a user who may not edit posts or pages gets nothing of the plugins', async () => {
      const own = await pageAs(subscriber);
      try {
        for (const address of ['/wp-admin/', '/']) {
          await own.goto(`${site.url}${address}`);
          await own.waitForLoadState('load');
          // The front page shows the post published earlier, with its images.
          const fetched = await own.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
            .filter((name) => /\/wp-content\/plugins\/plugin_\d+\/[^/]*$/.test(name)));
          assert.deepEqual(fetched, [], `${address} loads plugin files for a subscriber`);
        }
      } finally {
        await own.context().close();
      }
    });

    test('a long group opens in parts, in every menu, and its images insert as any other', async () => {
      const longPreviewsFetched = (frame) => frame.evaluate(() => [...new Set(performance.getEntriesByType('resource').map((entry) => entry.name)
        .filter((address) => /\/plugin_707808909\/long\/image-(07[6-9]|0[89]\d|1[0-4]\d|150)\.png$/.test(address)))]);
      const long = generatePlugin({ cli: CLI, dir: path.join(WORK, 'plugins', variant.kind, 'long'), fixture: fixtures.longGroup(150), prefix: 'plugin_707808909' });
      await admin.uploadAndActivate(page, site, long.zip);
      try {
        const name = fixtures.longGroup(150).name;
        const parts = ['Image 001 – Image 075', 'Image 076 – Image 150'];
        const last = { src: imageUrl(site, long, 'long', 'image-150.png'), alt: 'Image 150' };
        await openClassicEditor();
        await editor.menuButton(page.mainFrame(), name).click();
        await page.locator('div.mce-menu .mce-menu-item', { hasText: 'Long' }).first().hover();
        await page.waitForTimeout(300);
        assert.deepEqual(await editor.lastMenuTexts(page.mainFrame()), parts);
        // A part of 75 entries is taller than the screen: the previews of
        // the entries below it wait until they are scrolled into view.
        await page.locator('div.mce-menu .mce-menu-item', { hasText: parts[1] }).last().hover();
        await page.waitForTimeout(1000);
        const seen = await longPreviewsFetched(page.mainFrame());
        assert.ok(seen.length > 0 && seen.length < 75, `the classic menu fetched ${seen.length} of 75 previews`);
        await editor.closeMenus(page.mainFrame(), name);
        await editor.chooseEntryAlong(page.mainFrame(), name, ['Long', parts[1]], 'Image 150');
        const { images } = await editor.editorImages(page.mainFrame(), 'content');
        await assertImagesLoad(images, [last]);

        const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
        await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Long ' });
        const top = await blockEditor.readMenu(page, name);
        assert.deepEqual(top.map((section) => [section.text, section.items.map((item) => item.text)]), [['Long', parts], ['Short', ['Only One']]]);
        await page.locator('.components-dropdown-menu__menu').last().getByRole('menuitem', { name: parts[1] }).click();
        const opened = page.locator('.components-dropdown-menu__menu').last();
        await opened.getByText(`Long: ${parts[1]}`).waitFor();
        assert.equal(await opened.getByRole('menuitem').count(), 76);
        await page.waitForTimeout(1000);
        const seenInToolbar = await longPreviewsFetched(page.mainFrame());
        assert.ok(seenInToolbar.length > 0 && seenInToolbar.length < 75, `the toolbar menu fetched ${seenInToolbar.length} of 75 previews`);
        await blockEditor.scrollThroughPictures(opened);
        assert.equal((await longPreviewsFetched(page.mainFrame())).length, 75, 'scrolling down the menu loads every preview that comes into view');
        await opened.getByRole('menuitem', { name: 'Image 150', exact: true }).click();
        const edited = await blockEditor.editedContent(page);
        assert.deepEqual(await paragraphNodes(edited.content), [['Long ', { tag: 'img', ...last }]]);
        if (variant.mediaTab) {
          const categories = await blockEditor.mediaCategories(page);
          assert.deepEqual(categories.slice(-3), parts.map((part) => `Long (${part})`).concat('Short'));
          const panel = await blockEditor.openCategory(page, `Long (${parts[0]})`);
          assert.equal((await blockEditor.mediaItems(panel)).length, 75);
          assert.deepEqual((await blockEditor.search(panel, 'image 150')).map((item) => item.title), ['Image 150']);
          await blockEditor.closeInserter(page);
        }
      } finally {
        await admin.deactivate(page, site, `${long.prefix}/plugin.php`);
      }
    });

    // Each menu shows the small previews, fetched once it opens and none of
    // the large images; what an entry inserts is the large image itself.
    test('a group of large images shows small previews in every menu and inserts the images themselves', async () => {
      const fixture = fixtures.largeImages;
      const large = generatePlugin({ cli: CLI, dir: path.join(WORK, 'plugins', variant.kind, 'large'), fixture, prefix: 'plugin_505606707' });
      await admin.uploadAndActivate(page, site, large.zip);
      try {
        const installed = path.join(site.contentDir, 'plugins', large.prefix);
        const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
          ? walk(path.join(dir, entry.name)).map((inner) => `${entry.name}/${inner}`) : [entry.name]));
        assert.deepEqual(walk(installed).sort(), fixtures.publishedFiles(fixture));
        assert.ok(fs.existsSync(path.join(large.workFolder, 'corvane-previews', '.corvane-previews')), 'the work folder has no previews marker');
        const [group] = fixture.groups;
        const previews = group.images.map((image) => (image.preview
          ? `${site.url}/wp-content/plugins/${large.prefix}/corvane-previews/${encodeSegment(group.folder)}/${encodeSegment(image.preview.file)}`
          : imageUrl(site, large, group.folder, image.file)));
        const previewSizes = group.images.map((image) => (image.preview ?? image).size);
        const naturalSizes = (frame, urls) => frame.evaluate((list) => Promise.all(list.map(async (url) => {
          const img = new Image();
          img.src = url;
          await img.decode();
          return [img.naturalWidth, img.naturalHeight];
        })), urls);
        const fetched = async (frame) => [...new Set(await pluginImagesFetched(frame, [large]))].sort();
        const beach = { src: imageUrl(site, large, group.folder, 'beach.jpg'), alt: 'Beach' };
        const harbour = { src: imageUrl(site, large, group.folder, 'Harbour at dusk.JPG'), alt: 'Harbour At Dusk' };

        await openClassicEditor();
        assert.deepEqual(await fetched(page.mainFrame()), [], 'previews loaded before the menu was opened');
        const tree = await editor.readMenuTree(page.mainFrame(), fixture.name);
        assert.deepEqual(shownTree(tree), [{ text: group.title, disabled: false, items: group.images.map((image, i) => ({ text: image.text, disabled: false, preview: previews[i] })) }]);
        assert.deepEqual(await fetched(page.mainFrame()), [...previews].sort(), 'the classic menu fetched other files than its previews');
        assert.deepEqual(await naturalSizes(page.mainFrame(), previews), previewSizes);
        await editor.chooseEntry(page.mainFrame(), fixture.name, group.title, 'Beach');
        const { images } = await editor.editorImages(page.mainFrame(), 'content');
        await assertImagesLoad(images, [beach]);
        assert.equal(images[0].naturalWidth, 600);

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
        assert.deepEqual(await paragraphNodes(edited.content), [['Large ', { tag: 'img', ...harbour }]]);
        const shown = await canvas.locator('.block-editor-rich-text__editable img').evaluate(async (img) => {
          if (!img.complete) await new Promise((done) => { img.onload = img.onerror = done; });
          return img.naturalWidth;
        });
        assert.equal(shown, 600);

        if (variant.mediaTab) {
          const tab = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
          await blockEditor.addBlock(page, tab, 'core/paragraph', { content: 'Media tab' });
          assert.ok((await blockEditor.mediaCategories(page)).includes(group.title));
          assert.deepEqual(await fetched(page.mainFrame()), [], 'previews loaded before the category was opened');
          const panel = await blockEditor.openCategory(page, group.title);
          assert.deepEqual(await blockEditor.mediaItems(panel), group.images.map((image, i) => ({ title: image.text, src: previews[i], loaded: true })));
          assert.deepEqual(await fetched(page.mainFrame()), [...previews].sort(), 'the Media tab fetched other files than its previews');
          await blockEditor.dragIntoCanvas(page, panel.getByRole('option', { name: 'Beach', exact: true }));
          await page.waitForFunction(() => window.wp.data.select('core/block-editor').getBlocks().some((block) => block.name === 'core/image'));
          assert.deepEqual(await blockEditor.imageBlocks(page), [{ url: beach.src, alt: 'Beach', id: null }]);
          await blockEditor.closeInserter(page);
        }
      } finally {
        await admin.deactivate(page, site, `${large.prefix}/plugin.php`);
      }
    });

    test('branding: the linked banner shows with branding on, nothing without it', async () => {
      await page.goto(`${site.url}/wp-admin/`);
      const shown = await page.locator(`#wpfooter .${catalogue.prefix}-banner a`).evaluateAll((links) => links.map((a) => {
        const img = a.querySelector('img');
        return { href: a.getAttribute('href'), src: img?.getAttribute('src'), loaded: (img?.naturalWidth ?? 0) > 0 };
      }));
      // esc_url() writes the space in the image's address as %20.
      assert.deepEqual(shown, [{ href: banner.target, src: new URL(banner.image).href, loaded: true }]);
      assert.equal(await page.locator(`.${stars.prefix}-banner`).count(), 0);
      await admin.deactivate(page, site, `${catalogue.prefix}/plugin.php`);
      await page.goto(`${site.url}/wp-admin/`);
      assert.equal(await page.locator('#wpfooter img').count(), 0, 'a banner is still shown with only an unbranded plugin active');
    });

    test('plugin.php requested on its own does nothing', async () => {
      for (const plugin of [catalogue, stars]) {
        const response = await fetch(`${site.url}/wp-content/plugins/${plugin.prefix}/plugin.php`);
        assert.equal(await response.text(), '', `${plugin.prefix}/plugin.php printed something`);
      }
    });

    test('no PHP notice, warning or error, no JavaScript error, no console message that core did not already give', () => {
      const fresh = wordpress.logEntries(site).filter((entry) => !baseline.has(entry));
      assert.deepEqual(fresh, [], 'PHP logged after the plugins were uploaded');
      assert.deepEqual(jsErrors.filter((error) => !errorBaseline.has(error)), [], 'the browser reported errors');
      assert.deepEqual([...new Set(consoleMessages.filter((message) => !consoleBaseline.has(message)))], [], 'the console showed messages that core alone does not give');
    });
  });
}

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
