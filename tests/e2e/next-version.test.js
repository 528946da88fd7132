'use strict';
// A plugin lives through versions: its maker opens 1.0 again (corvane-cli
// --open, on a machine where the work folder is gone), ships 1.1 with another
// image, and uploads it over 1.0 through Plugins > Add New. WordPress replaces
// the plugin in place, and posts made with 1.0 keep their images.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { forEachSite } = require('./lib/site-setup');
const admin = require('./lib/admin');
const blockEditor = require('./lib/blockeditor');
const fixtures = require('./lib/fixtures');
const { nextVersion } = require('./lib/corvane');
const { imageUrl } = require('./lib/checks');
const { encodePng, drawPicture, shapes } = require('./lib/images');

const PREFIX = 'plugin_121232343';

forEachSite(__filename, (sut) => {
  sut.test('version 1.1 uploaded over 1.0 replaces it, and a post made with 1.0 keeps its images', async () => {
    const { site, page } = sut;
    const one = sut.generate('versions', fixtures.stars, PREFIX);
    const pluginFile = `${PREFIX}/plugin.php`;
    await admin.uploadAndActivate(page, site, one.zip);
    let post;
    try {
      // A post written with 1.0's images.
      await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
      const images = [imageUrl(site, one, 'stars', 'gold-star.png'), imageUrl(site, one, 'big arrows', 'green-arrow.png')];
      post = await page.evaluate((sources) => window.wp.apiFetch({
        path: '/wp/v2/posts',
        method: 'POST',
        data: {
          title: 'Written with version 1.0',
          status: 'publish',
          content: `<!-- wp:paragraph --><p>${sources.map((src) => `<img src="${src}" alt="">`).join(' ')}</p><!-- /wp:paragraph -->`,
        },
      }), images);

      // 1.1: the same groups, one image more.
      const newImages = path.join(path.dirname(one.workFolder), '..', '..', 'images-1.1');
      fs.rmSync(newImages, { recursive: true, force: true });
      fs.cpSync(path.join(path.dirname(one.workFolder), '..', '..', 'images'), newImages, { recursive: true });
      fs.writeFileSync(path.join(newImages, 'stars', 'blue-star.png'),
        encodePng(drawPicture(32, 32, [{ colour: [34, 113, 177], cover: shapes.circle(16, 16, 12) }])));
      const two = nextVersion({ cli: process.env.CORVANE_CLI, plugin: one, version: '1.1.0', images: newImages });
      assert.equal(two.zip, one.zip, 'the next version does not replace its own ZIP');
      assert.match(two.stderr, new RegExp(`Opened ${PREFIX} \\("Star Stickers", version 1\\.0\\.0\\)`));

      const { comparison, result } = await admin.uploadReplacing(page, site, two.zip);
      assert.match(comparison, /1\.0\.0/);
      assert.match(comparison, /1\.1\.0/);
      assert.match(result, /updated successfully/i, result);

      // One plugin of that prefix, now 1.1, still active; its new image is there.
      const rows = (await admin.pluginRows(page, site)).filter((row) => row.plugin.startsWith(`${PREFIX}/`));
      assert.deepEqual(rows, [{ plugin: pluginFile, name: 'Star Stickers', version: '1.1.0', active: true }]);
      const added = await page.request.get(imageUrl(site, one, 'stars', 'blue-star.png'));
      assert.equal(added.status(), 200);

      // The post made with 1.0 shows its images, which load.
      await page.goto(post.link);
      await page.waitForLoadState('load');
      const shown = await page.locator('img[src*="/wp-content/plugins/"]').evaluateAll((list) => list.map((img) => ({ src: img.src, loaded: img.complete && img.naturalWidth > 0 })));
      assert.deepEqual(shown, images.map((src) => ({ src, loaded: true })));
    } finally {
      if (post) {
        await blockEditor.open(page, `${site.url}/wp-admin/post-new.php`);
        await page.evaluate((id) => window.wp.apiFetch({ path: `/wp/v2/posts/${id}?force=true`, method: 'DELETE' }), post.id);
      }
      const active = await admin.activePlugins(page, site);
      if (active.includes(pluginFile)) await admin.deactivate(page, site, pluginFile);
      fs.rmSync(path.join(site.pluginsDir, PREFIX), { recursive: true, force: true });
    }
  });
});
