'use strict';
// One WordPress site per version, set up before the tests that use it and
// torn down after them: Debian 12's WordPress 6.1 on MariaDB, WordPress 6.5
// from npm on SQLite and Debian 13's WordPress 6.8 on MariaDB. Each site has
// a browser logged in as the administrator, a contributor and a subscriber,
// and the two generated plugins every editor test uses (catalogue, branded,
// and stars) uploaded and active. Whatever else a test needs it makes itself
// and takes away again, so that every test runs and fails on its own.
//
// A test file run on its own (node --test classic.test.js) sets up sites of
// its own; all-files.js runs every file's tests on one site per version.
//
// Needs CORVANE_CLI (the corvane-cli to test) and CORVANE_E2E_WORK (a folder
// it may fill); CORVANE_E2E_SCREENSHOTS names a folder for the README's
// screenshots (docs/ when they are to be renewed); CORVANE_E2E_VERSIONS (say
// "6.8" or "6.1 6.5") runs only those versions' sites.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const wordpress = require('./wordpress');
const { launch, watchForErrors } = require('./browser');
const admin = require('./admin');
const blockEditor = require('./blockeditor');
const editor = require('./editor');
const fixtures = require('./fixtures');
const { generatePlugin } = require('./corvane');
const { encodePng, drawPicture, shapes } = require('./images');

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

const VIEWPORT = { width: 1280, height: 860 };

// The pages the users pass through; visited once before any upload, so that
// what core itself logs there is known before the plugins arrive (6.1's block
// editor, say, asks for templates that a contributor may not read).
const TOUR = {
  admin: ['/wp-admin/', '/wp-admin/plugins.php', '/wp-admin/plugin-install.php',
    '/wp-admin/post-new.php?post_type=page', '/wp-admin/post-new.php'],
  contributor: ['/wp-admin/post-new.php'],
  subscriber: ['/wp-admin/', '/'],
};

// 6.1's block editor asks for the post's template for a contributor too, who
// may not read it, at a moment that depends on the machine's load; the
// plugins never ask for templates, so the refusal is core's alone.
const CORE_TEMPLATE_REFUSAL = /status of 403 \(Forbidden\) \(https?:\/\/[^/]+\/wp-json\/wp\/v2\/templates\//;

// Opens a page of the tour as the tests open it, and stays until it has
// made every request it makes by itself: WordPress 6.1's block editor, once
// its welcome guide is put away (as blockEditor.open does), asks for the
// post's template, which a contributor may not read, and what core says then
// belongs to the baseline. A page that never falls quiet (a poll) is left
// after 20 s, as the tests would find it.
async function visitUntilQuiet(page, address) {
  if (new URL(address).pathname.endsWith('/wp-admin/post-new.php') && !new URL(address).search) await blockEditor.open(page, address);
  else await page.goto(address);
  await page.waitForLoadState('networkidle', { timeout: 20000 }).catch((error) => {
    if (error.name !== 'TimeoutError') throw error;
  });
  await page.waitForTimeout(1500);
}

// A site of one WordPress version. Its fields are filled in by start(),
// which before() runs; workName names its folder in the work folder.
class SiteUnderTest {
  constructor(variant, workName) {
    this.variant = variant;
    this.dir = path.join(WORK || '', workName);
    this.pluginsDir = path.join(this.dir, 'plugins', variant.kind);
    this.screenshots = SCREENSHOTS;
    this.jsErrors = [];
    this.consoleMessages = [];
    // Every response of the administrator's page, by address.
    this.responses = new Map();
    this.uploads = [];
    this.checkedUpTo = null;
  }

  async start() {
    assert.ok(CLI && fs.existsSync(CLI), `CORVANE_CLI must name the corvane-cli to test (got ${CLI})`);
    assert.ok(WORK, 'CORVANE_E2E_WORK must name a work folder');
    fs.rmSync(this.pluginsDir, { recursive: true, force: true });
    fs.mkdirSync(this.screenshots, { recursive: true });
    const { variant } = this;
    this.site = await wordpress.startSite({ kind: variant.kind, build: variant.build, label: variant.label, workDir: this.dir });
    const bannerFile = path.join(this.site.contentDir, 'uploads', "bob's banner.png");
    fs.writeFileSync(bannerFile, encodePng(drawPicture(234, 60, [
      { colour: [34, 113, 177], cover: shapes.rect(0, 0, 234, 60) },
      { colour: [255, 255, 255], cover: shapes.circle(30, 30, 18) },
    ])));
    this.banner = {
      image: `${this.site.url}/wp-content/uploads/bob's banner.png`,
      target: `${this.site.url}/?corvane-banner=1&from=bob's`,
    };
    this.catalogue = this.generate('catalogue', fixtures.catalogue, 'plugin_101202303', this.banner);
    this.stars = this.generate('stars', fixtures.stars, 'plugin_404505606');
    this.browser = await launch();
    const context = await this.browser.newContext({ viewport: VIEWPORT });
    this.page = await context.newPage();
    await watchForErrors(this.page, this.jsErrors, this.consoleMessages);
    this.page.on('response', (response) => this.responses.set(response.url(), { status: response.status(), type: response.headers()['content-type'] || '' }));
    await admin.logIn(this.page, this.site);
    await this.tour();
    this.baseline = {
      log: new Set(wordpress.logEntries(this.site)),
      console: new Set(this.consoleMessages),
      errors: new Set(this.jsErrors),
    };
    const beforeUploads = this.mark();
    for (const plugin of [this.catalogue, this.stars]) {
      this.uploads.push({ plugin, redirect: await admin.uploadAndActivate(this.page, this.site, plugin.zip) });
    }
    this.assertQuietSince(beforeUploads);
    this.checkedUpTo = this.mark();
  }

  // Anything said after the last test's check is still checked; the site
  // goes in any case.
  async stop() {
    try {
      if (this.checkedUpTo) this.assertQuietSince(this.checkedUpTo);
    } finally {
      if (this.browser) await this.browser.close();
      if (this.site) await wordpress.stopSite(this.site);
    }
  }

  async tour() {
    for (const address of TOUR.admin) await visitUntilQuiet(this.page, `${this.site.url}${address}`);
    this.contributor = await admin.addUser(this.page, 'contributor');
    this.subscriber = await admin.addUser(this.page, 'subscriber');
    for (const role of ['contributor', 'subscriber']) {
      const own = await this.pageAs(this[role]);
      for (const address of TOUR[role]) await visitUntilQuiet(own, `${this.site.url}${address}`);
      await own.context().close();
    }
  }

  // Generates a plugin from a fixture into this site's work folder.
  generate(name, fixture, prefix, banner, options = []) {
    return generatePlugin({ cli: CLI, dir: path.join(this.pluginsDir, name), fixture, prefix, banner, options });
  }

  // Uploads and activates a plugin generated from a fixture, runs
  // body(plugin, redirect) and deactivates and removes the plugin again,
  // whatever body did: the other tests see the two plugins alone. options
  // are corvane-cli's own, beyond the fixture's.
  async withPlugin(name, fixture, prefix, body, options = []) {
    const plugin = this.generate(name, fixture, prefix, undefined, options);
    const redirect = await admin.uploadAndActivate(this.page, this.site, plugin.zip);
    try {
      return await body(plugin, redirect);
    } finally {
      await admin.deactivate(this.page, this.site, `${plugin.prefix}/plugin.php`);
      fs.rmSync(path.join(this.site.pluginsDir, plugin.prefix), { recursive: true, force: true });
    }
  }

  // A page of its own for another user, watched like the administrator's.
  async pageAs(user) {
    const context = await this.browser.newContext({ viewport: VIEWPORT });
    const own = await context.newPage();
    await watchForErrors(own, this.jsErrors, this.consoleMessages);
    await admin.logIn(own, this.site, user);
    return own;
  }

  async openClassicEditor() {
    await this.page.goto(`${this.site.url}/wp-admin/post-new.php?post_type=page`);
    await this.page.waitForFunction(() => window.tinymce?.get('content')?.initialized === true);
    await editor.settleAtTop(this.page.mainFrame());
  }

  mark() {
    return { log: wordpress.logEntries(this.site).length, errors: this.jsErrors.length, console: this.consoleMessages.length };
  }

  // No PHP notice, warning or error, no JavaScript error, no console message
  // that core did not already give on the tour, since the mark.
  assertQuietSince(mark) {
    const fresh = wordpress.logEntries(this.site).slice(mark.log).filter((entry) => !this.baseline.log.has(entry));
    assert.deepEqual(fresh, [], 'PHP logged after the plugins were uploaded');
    assert.deepEqual(this.jsErrors.slice(mark.errors).filter((error) => !this.baseline.errors.has(error) && !CORE_TEMPLATE_REFUSAL.test(error)), [],
      'the browser reported errors');
    assert.deepEqual([...new Set(this.consoleMessages.slice(mark.console).filter((message) => !this.baseline.console.has(message)))], [],
      'the console showed messages that core alone does not give');
  }

  // A test on this site: it passes only if, besides its own checks, nothing
  // was logged while it ran that core did not already log.
  test(name, body) {
    test(name, async () => {
      const mark = this.mark();
      try {
        await body();
      } finally {
        this.checkedUpTo = this.mark();
      }
      this.assertQuietSince(mark);
    });
  }
}

function siteFor(variant, workName) {
  const sut = new SiteUnderTest(variant, workName);
  before(() => sut.start());
  after(() => sut.stop());
  return sut;
}

// While all-files.js loads the test files, their tests are gathered here
// instead of declared.
let gathered = null;

// Declares the tests of one file for every WordPress version under test:
// define(sut) is called once per version, with the site that before() sets
// up for that version (fileName, the test file, names its work folder).
function forEachSite(fileName, define) {
  const name = path.basename(fileName).replace(/\.test\.js$/, '');
  if (gathered) {
    gathered.push({ name, define });
    return;
  }
  for (const variant of SITES) {
    describe(variant.label, () => define(siteFor(variant, name)));
  }
}

// Declares the tests of every file for every WordPress version, all of one
// version on one site, each file's under its own name.
function forEachSiteAllFiles(files) {
  gathered = [];
  for (const file of files) require(file);
  const parts = gathered;
  gathered = null;
  for (const variant of SITES) {
    describe(variant.label, () => {
      const sut = siteFor(variant, 'all-files');
      for (const { name, define } of parts) describe(name, () => define(sut));
    });
  }
}

module.exports = { forEachSite, forEachSiteAllFiles, SITES };
