'use strict';
// Generated plugins in real WordPress sites, driven through a real browser:
// Debian's WordPress 6.1 on MariaDB and WordPress 6.5 from npm on SQLite.
// Needs CORVANE_CLI (the corvane-cli to test) and CORVANE_E2E_WORK (a folder
// it may fill); CORVANE_E2E_SCREENSHOTS names a folder for the README's
// screenshots (docs/ when they are to be renewed).
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const wordpress = require('./lib/wordpress');
const { launch, watchForErrors } = require('./lib/browser');
const admin = require('./lib/admin');
const editor = require('./lib/editor');
const fixtures = require('./lib/fixtures');
const { generatePlugin } = require('./lib/corvane');
const { encodePng, drawPicture, shapes } = require('./lib/images');

const CLI = process.env.CORVANE_CLI;
const WORK = process.env.CORVANE_E2E_WORK;
const SCREENSHOTS = process.env.CORVANE_E2E_SCREENSHOTS || (WORK && path.join(WORK, 'screenshots'));

const SITES = [
  { kind: 'debian', label: 'WordPress 6.1 (Debian, MariaDB)', version: /^6\.1\./, screenshots: false },
  { kind: 'playground', build: '6.5', label: 'WordPress 6.5 (npm, SQLite)', version: /^6\.5\./, screenshots: true },
];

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
    const responses = new Map();
    let baseline = new Set();
    let catalogue;
    let stars;
    let banner;

    // The pages a user passes through; visited once before any upload, so
    // that what core itself logs there is known before the plugins arrive.
    async function tour() {
      for (const address of ['/wp-admin/', '/wp-admin/plugins.php', '/wp-admin/plugin-install.php',
        '/wp-admin/post-new.php?post_type=page', '/wp-admin/post-new.php']) {
        await page.goto(`${site.url}${address}`);
        await page.waitForTimeout(1500);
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
      await watchForErrors(page, jsErrors);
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
      const hostile = generatePlugin({ cli: CLI, dir: path.join(WORK, 'plugins', variant.kind, 'hostile'), fixture: fixtures.hostile, prefix: 'plugin_707808909' });
      const redirect = await admin.uploadAndActivate(page, site, hostile.zip);
      assert.equal(redirect.status, 302);
      assert.match(redirect.location, /\/wp-admin\/plugins\.php\?activate=true/);
      const installed = path.join(site.contentDir, 'plugins', hostile.prefix);
      const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
        ? walk(path.join(dir, entry.name)).map((inner) => `${entry.name}/${inner}`) : [entry.name]));
      assert.deepEqual(walk(installed).sort(), fixtures.publishedFiles(fixtures.hostile));
      await admin.deactivate(page, site, `${hostile.prefix}/plugin.php`);
    });

    test('classic editor: each button shows the menu tree its folders imply, previews loaded', async () => {
      await openClassicEditor();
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

    test('no PHP notice, warning or error, no JavaScript error', () => {
      const fresh = wordpress.logEntries(site).filter((entry) => !baseline.has(entry));
      assert.deepEqual(fresh, [], 'PHP logged after the plugins were uploaded');
      assert.deepEqual(jsErrors, [], 'the browser reported errors');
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
