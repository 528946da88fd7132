'use strict';
// The generated plugins outside the editors, in every WordPress version under
// test (lib/site-setup.js sets the sites up): uploaded through wp-admin, the
// files they install, their banner, what users who may not edit get, and
// their plugin.php requested on its own, what WordPress reads of their
// header, and their texts in another language.
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { forEachSite } = require('./lib/site-setup');
const admin = require('./lib/admin');
const blockEditor = require('./lib/blockeditor');
const editor = require('./lib/editor');
const fixtures = require('./lib/fixtures');
const { imageUrl, expectedTree, shownTree, installedFiles, assertPreviewsLoaded } = require('./lib/checks');

forEachSite(__filename, (sut) => {
  sut.test('runs the WordPress under test, with the TinyMCE it bundles', () => {
    assert.match(sut.site.version, sut.variant.version);
    assert.match(sut.site.tinymceVersion, /^4911\d-/);
  });

  // The setup uploaded and activated the two, as a user does.
  sut.test('installs and activates two generated plugins through "Upload Plugin"', async () => {
    const { site, page, catalogue, stars } = sut;
    assert.deepEqual(sut.uploads.map(({ plugin }) => plugin), [catalogue, stars]);
    for (const { redirect } of sut.uploads) {
      assert.equal(redirect.status, 302);
      assert.match(redirect.location, /\/wp-admin\/plugins\.php\?activate=true/);
    }
    const active = await admin.activePlugins(page, site);
    for (const plugin of [catalogue, stars]) assert.ok(active.includes(`${plugin.prefix}/plugin.php`), `${plugin.prefix} is not active: ${active}`);
  });

  // Placeholder-looking names, a description WordPress could split, and
  // strays beside the images: the installed folder holds exactly what the
  // plugin publishes. Deactivated again, so the other tests see only the two.
  sut.test('a plugin made from hostile names and strays installs exactly its published files', async () => {
    const { site, page } = sut;
    await sut.withPlugin('hostile', fixtures.hostile, 'plugin_808909010', async (hostile, redirect) => {
      assert.equal(redirect.status, 302);
      assert.match(redirect.location, /\/wp-admin\/plugins\.php\?activate=true/);
      assert.deepEqual(installedFiles(path.join(site.contentDir, 'plugins', hostile.prefix)).sort(), fixtures.publishedFiles(fixtures.hostile));
      await sut.openClassicEditor();
      const tree = await editor.readMenuTree(page.mainFrame(), fixtures.hostile.name);
      assert.deepEqual(shownTree(tree), expectedTree(site, hostile, fixtures.hostile));
      assertPreviewsLoaded(sut, tree);
    });
  });

  sut.test('a user who may not edit posts or pages gets nothing of the plugins', async () => {
    const { site, page, catalogue, stars } = sut;
    // A published post shows images from the plugins' folders; its page, as
    // every other, loads no file of the plugins themselves.
    await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
    const images = [imageUrl(site, catalogue, "Bob's badges", "Bob's badge.png"), imageUrl(site, stars, 'stars', 'gold-star.png')];
    const post = await page.evaluate((sources) => window.wp.apiFetch({
      path: '/wp/v2/posts',
      method: 'POST',
      data: {
        title: 'Images for a subscriber',
        status: 'publish',
        content: `<!-- wp:paragraph --><p>${sources.map((src) => `<img src="${src}" alt="">`).join(' ')}</p><!-- /wp:paragraph -->`,
      },
    }), images);
    const own = await sut.pageAs(sut.subscriber);
    try {
      for (const address of ['/wp-admin/', '/', new URL(post.link).pathname]) {
        await own.goto(`${site.url}${address}`);
        await own.waitForLoadState('load');
        const fetched = await own.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
          .filter((name) => /\/wp-content\/plugins\/plugin_\d+\/[^/]*$/.test(name)));
        assert.deepEqual(fetched, [], `${address} loads plugin files for a subscriber`);
      }
      const shown = await own.locator('img[src*="/wp-content/plugins/"]').evaluateAll((list) => list.map((img) => img.src));
      assert.deepEqual(shown, images, 'the published post does not show its images');
    } finally {
      await own.context().close();
    }
  });

  sut.test('branding: the linked banner shows with branding on, nothing without it', async () => {
    const { site, page, catalogue, stars, banner } = sut;
    await page.goto(`${site.url}/wp-admin/`);
    const shown = await page.locator(`#wpfooter .${catalogue.prefix}-banner a`).evaluateAll((links) => links.map((a) => {
      const img = a.querySelector('img');
      return { href: a.getAttribute('href'), src: img?.getAttribute('src'), loaded: (img?.naturalWidth ?? 0) > 0 };
    }));
    // esc_url() writes the space in the image's address as %20.
    assert.deepEqual(shown, [{ href: banner.target, src: new URL(banner.image).href, loaded: true }]);
    assert.equal(await page.locator(`.${stars.prefix}-banner`).count(), 0);
    await admin.deactivate(page, site, `${catalogue.prefix}/plugin.php`);
    try {
      await page.goto(`${site.url}/wp-admin/`);
      assert.equal(await page.locator('#wpfooter img').count(), 0, 'a banner is still shown with only an unbranded plugin active');
    } finally {
      await admin.activate(page, site, `${catalogue.prefix}/plugin.php`);
    }
  });

  // What WordPress itself reads of the header, and the script's texts in
  // another language, from a translation as WordPress.org would ship it.
  sut.test('WordPress reads the releases the plugin needs and its text domain; the script\'s texts are translated', async () => {
    const { site, page, catalogue } = sut;
    await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
    const read = await page.evaluate((prefix) => window.wp.apiFetch({ path: `/wp/v2/plugins/${prefix}/plugin` }), catalogue.prefix);
    assert.deepEqual({ requiresWp: read.requires_wp, requiresPhp: read.requires_php, textDomain: read.textdomain, version: read.version },
      { requiresWp: '6.1', requiresPhp: '5.6.20', textDomain: catalogue.prefix, version: '1.0.0' });
    const locale = path.join(site.contentDir, 'mu-plugins', 'corvane-e2e-locale.php');
    const languages = path.join(site.contentDir, 'languages', 'plugins');
    // WordPress looks for a script's translations under the hash of its path in the plugin.
    const md5 = crypto.createHash('md5').update('buttons.js').digest('hex');
    fs.mkdirSync(languages, { recursive: true });
    fs.writeFileSync(path.join(languages, `${catalogue.prefix}-de_DE-${md5}.json`), JSON.stringify({
      domain: 'messages',
      locale_data: { messages: { '': { domain: 'messages', lang: 'de_DE', 'plural-forms': 'nplurals=2; plural=(n != 1);' }, 'No images': ['Keine Bilder'] } },
    }));
    fs.writeFileSync(locale, "<?php\nadd_filter( 'determine_locale', function () {\n\treturn 'de_DE';\n} );\n");
    try {
      const canvas = await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      await blockEditor.addBlock(page, canvas, 'core/paragraph', { content: 'Deutsch' });
      const sections = await blockEditor.readMenu(page, fixtures.catalogue.name);
      assert.deepEqual(sections.find((section) => section.text === 'Empty Group').items.map(({ text, disabled }) => ({ text, disabled })),
        [{ text: 'Keine Bilder', disabled: true }]);
      await blockEditor.closeMenu(page);
      await sut.openClassicEditor();
      const tree = await editor.readMenuTree(page.mainFrame(), fixtures.catalogue.name);
      assert.deepEqual(tree.find((group) => group.text === 'Empty Group').items.map(({ text, disabled }) => ({ text, disabled })),
        [{ text: 'Keine Bilder', disabled: true }]);
    } finally {
      fs.rmSync(locale, { force: true });
      fs.rmSync(path.join(site.contentDir, 'languages'), { recursive: true, force: true });
    }
  });

  sut.test('plugin.php requested on its own does nothing', async () => {
    const { site, catalogue, stars } = sut;
    for (const plugin of [catalogue, stars]) {
      const response = await fetch(`${site.url}/wp-content/plugins/${plugin.prefix}/plugin.php`);
      assert.equal(await response.text(), '', `${plugin.prefix}/plugin.php printed something`);
    }
  });
});
