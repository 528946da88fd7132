#!/usr/bin/env node
'use strict';
// The generated plugin in the editor, measured in real WordPress sites with
// headless Chromium (the end-to-end test's sites and browser), side by side
// with the same editor without the plugin:
//   - editor ready: the classic editor's TinyMCE initialised; the block
//     editor's canvas showing the title; a Classic block's TinyMCE
//     initialised after the block is inserted;
//   - the button's menu and one group's menu visible after the click and the
//     hover (the frame that shows them);
//   - what the group's previews cost before any scrolling: requests, bytes,
//     and the time until every preview that can be seen has loaded, at
//     50 Mbit/s.
// Writes its figures into bench/RESULTS.md between the browser markers and
// prints them.
//
//   node bench/browser.js [--sites 6.1,6.5] [--libraries 10x10,...] [--rounds N]
//                         [--build DIR] [--work DIR] [--results FILE]
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const HERE = __dirname;
const E2E = path.join(HERE, '..', 'tests', 'e2e', 'lib');
const wordpress = require(path.join(E2E, 'wordpress'));
const { launch } = require(path.join(E2E, 'browser'));
const admin = require(path.join(E2E, 'admin'));

const BEGIN_MARK = '<!-- browser:begin -->';
const END_MARK = '<!-- browser:end -->';
const SEED = 'corvane';
const THROTTLE_BITS = 50e6;
const PREVIEW_TIMEOUT_MS = 30000;
const SETTLE_MS = 1500;
// The thresholds of this program's targets, from the one table of them all.
const TARGETS = Object.fromEntries(
  JSON.parse(fs.readFileSync(path.join(HERE, 'targets.json'), 'utf8')).targets
    .filter((row) => row.runner === 'browser.js')
    .map((row) => [row.id, row.at_most]),
);

const SITE_KINDS = {
  '6.1': { kind: 'debian', label: 'WordPress 6.1 (Debian, MariaDB)' },
  '6.5': { kind: 'playground', build: '6.5', label: 'WordPress 6.5 (npm, SQLite)' },
};
const DEFAULT_LIBRARIES = ['10x10', '10x100', '100x100', '10x100-photos', '1x2000-photos'];

function parseArgs(argv) {
  const args = {
    sites: ['6.1', '6.5'],
    libraries: DEFAULT_LIBRARIES,
    rounds: 5,
    build: path.join(HERE, '..', 'build-bench'),
    work: path.join(HERE, 'work', 'browser'),
    results: path.join(HERE, 'RESULTS.md'),
  };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--sites') args.sites = value.split(',');
    else if (name === '--libraries') args.libraries = value.split(',');
    else if (name === '--rounds') args.rounds = Number(value);
    else if (name === '--build') args.build = path.resolve(value);
    else if (name === '--work') args.work = path.resolve(value);
    else if (name === '--results') args.results = path.resolve(value);
    else throw new Error(`unknown argument ${name}`);
  }
  for (const site of args.sites) if (!SITE_KINDS[site]) throw new Error(`unknown site ${site} (6.1 or 6.5)`);
  return args;
}

function log(message) {
  process.stderr.write(`bench (browser): ${message}\n`);
}

function median(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// --- libraries and plugins ---------------------------------------------------------------------

function parseLibrary(label, index) {
  const photos = label.endsWith('-photos');
  const [groups, images] = label.replace(/-photos$/, '').split('x').map(Number);
  return { label, groups, images, photos, prefix: `plugin_${9100000 + index}`, name: `Bench ${label}` };
}

// Makes the library and its plugin once; both stay while their inputs stay.
function ensurePlugin(args, library) {
  const dir = path.join(args.work, 'libraries', library.label);
  const app = path.join(dir, 'app');
  const workFolder = path.join(app, 'plugin', library.prefix);
  const maker = library.photos ? path.join(HERE, 'makephotos.cpp') : path.join(HERE, 'makelibrary.py');
  const recipe = `${fs.readFileSync(maker, 'utf8').length} ${library.label} ${SEED}`;
  const stamp = path.join(dir, 'library.stamp');
  if (!fs.existsSync(stamp) || fs.readFileSync(stamp, 'utf8') !== recipe) {
    log(`writing the ${library.label} library`);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(workFolder, { recursive: true });
    if (library.photos) {
      execFileSync(path.join(args.build, 'bench', 'corvane-bench-make-photos'),
        [workFolder, String(library.groups), String(library.images), SEED]);
    } else {
      execFileSync('python3', [path.join(HERE, 'makelibrary.py'), workFolder, String(library.groups),
        String(library.images), '--seed', SEED], { stdio: 'ignore' });
    }
    fs.writeFileSync(stamp, recipe);
  }
  // The templates and the generator follow the build, so the plugin is made
  // afresh on every run.
  fs.rmSync(path.join(app, 'template'), { recursive: true, force: true });
  fs.cpSync(path.join(args.build, 'Corvane', 'template'), path.join(app, 'template'), { recursive: true });
  fs.mkdirSync(path.join(app, 'output'), { recursive: true });
  const zip = execFileSync(path.join(args.build, 'Corvane', 'corvane-cli'), [
    '--app-folder', app, '--prefix', library.prefix, '--name', library.name,
    '--description', 'Synthetic images for the benchmarks.', '--author', 'Corvane',
  ], { encoding: 'utf8' }).trim();
  return { ...library, zip, zipBytes: fs.statSync(zip).size };
}

// The ZIP is unpacked straight into the plugins folder, as "Upload Plugin"
// would do it; uploads of several hundred megabytes exceed PHP's limits.
async function installPlugin(page, site, plugin) {
  fs.rmSync(path.join(site.pluginsDir, plugin.prefix), { recursive: true, force: true });
  execFileSync('unzip', ['-q', '-o', plugin.zip, '-d', site.pluginsDir]);
  await page.goto(`${site.url}/wp-admin/plugins.php`);
  const link = page.locator(`tr[data-plugin="${plugin.prefix}/plugin.php"] span.activate a`);
  await Promise.all([page.waitForNavigation(), link.click()]);
}

async function removePlugin(page, site, plugin) {
  await admin.deactivate(page, site, `${plugin.prefix}/plugin.php`);
  fs.rmSync(path.join(site.pluginsDir, plugin.prefix), { recursive: true, force: true });
}

// --- editor ready --------------------------------------------------------------------------------

// Runs in every page before its own scripts: notes the first moment (since
// the navigation started) at which each editor is ready, checked every 2 ms.
function readinessProbe() {
  performance.setResourceTimingBufferSize(100000);
  window.__corvaneReady = {};
  const canvasHas = (selector) => {
    if (document.querySelector(selector)) return true;
    const canvas = document.querySelector('iframe[name="editor-canvas"]');
    try {
      return Boolean(canvas?.contentDocument?.querySelector(selector));
    } catch {
      return false;
    }
  };
  const timer = setInterval(() => {
    const ready = window.__corvaneReady;
    if (ready.classic === undefined && window.tinymce?.get('content')?.initialized) ready.classic = performance.now();
    if (ready.block === undefined && window.wp?.data?.select?.('core/block-editor') &&
        canvasHas('.editor-post-title__input, .wp-block-post-title')) ready.block = performance.now();
    if (performance.now() > 120000) clearInterval(timer);
  }, 2);
}

async function classicReady(page, site) {
  await page.goto(`${site.url}/wp-admin/post-new.php?post_type=page`);
  await page.waitForFunction(() => window.__corvaneReady.classic !== undefined, null, { timeout: 60000 });
  return page.evaluate(() => window.__corvaneReady.classic);
}

async function blockReady(page, site) {
  await page.goto(`${site.url}/wp-admin/post-new.php`);
  await page.waitForFunction(() => window.__corvaneReady.block !== undefined, null, { timeout: 60000 });
  return page.evaluate(() => window.__corvaneReady.block);
}

// From inserting a Classic block to its TinyMCE being initialised.
async function classicBlockStart(page, site) {
  await blockReady(page, site);
  return page.evaluate(() => new Promise((resolve, reject) => {
    const block = window.wp.blocks.createBlock('core/freeform');
    const started = performance.now();
    window.wp.data.dispatch('core/block-editor').insertBlocks(block);
    const id = `editor-${block.clientId}`;
    const poll = () => {
      if (window.tinymce?.get(id)?.initialized) resolve(performance.now() - started);
      else if (performance.now() - started > 60000) reject(new Error('the Classic block never started'));
      else setTimeout(poll, 1);
    };
    poll();
  }));
}

async function measureEditors(page, site, rounds) {
  const times = { classic: [], block: [], classicBlock: [] };
  for (let r = 0; r < rounds + 1; r++) {
    // The first round only warms PHP's and the browser's caches.
    const classic = await classicReady(page, site);
    const block = await blockReady(page, site);
    const classicBlock = await classicBlockStart(page, site);
    if (r === 0) continue;
    times.classic.push(classic);
    times.block.push(block);
    times.classicBlock.push(classicBlock);
  }
  return { classic: median(times.classic), block: median(times.block), classicBlock: median(times.classicBlock) };
}

// --- menus and previews ------------------------------------------------------------------------

// Installed in the page: resolves with the time from the first pointer event
// on target to the frame in which a menu that was not open before shows, or
// with no time after 20 s.
function watchForNewMenu(selector) {
  const visibleMenus = () => [...document.querySelectorAll('div.mce-menu')]
    .filter((menu) => getComputedStyle(menu).display !== 'none' && menu.getClientRects().length > 0);
  const before = new Set(visibleMenus());
  const target = document.querySelector(selector);
  window.__corvaneMenu = new Promise((resolve) => {
    let started;
    const start = (event) => {
      if (started === undefined) started = event.timeStamp;
    };
    target.addEventListener('mouseover', start, { capture: true });
    target.addEventListener('mousedown', start, { capture: true });
    const check = () => {
      if (started === undefined) return false;
      const fresh = visibleMenus().filter((menu) => !before.has(menu));
      if (fresh.length === 0) return false;
      fresh[0].dataset.corvaneFresh = '1';
      // The frame's callbacks run just before it is painted.
      requestAnimationFrame(() => resolve({ ms: performance.now() - started, started }));
      return true;
    };
    const observer = new MutationObserver(() => {
      if (check()) observer.disconnect();
    });
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['style', 'class'] });
    setTimeout(() => {
      observer.disconnect();
      resolve({ ms: NaN, started: started ?? NaN });
    }, 20000);
  });
}

async function newMenu(page, selector, act) {
  await page.evaluate(watchForNewMenu, selector);
  await act();
  const result = await page.evaluate(() => window.__corvaneMenu);
  await page.evaluate(() => {
    const fresh = document.querySelector('[data-corvane-fresh]');
    if (!fresh) return;
    document.querySelectorAll('[data-corvane-last]').forEach((menu) => delete menu.dataset.corvaneLast);
    fresh.dataset.corvaneLast = '1';
    delete fresh.dataset.corvaneFresh;
  });
  return result;
}

// The previews of the entries one can see in the open entry menu, and what
// this page has fetched from the plugin's folder besides its own files.
function previewState(pluginPath) {
  const menu = document.querySelector('div.mce-menu[data-corvane-last]');
  const box = menu.getBoundingClientRect();
  const urls = [];
  let visible = 0;
  for (const item of menu.querySelectorAll('.mce-menu-item')) {
    const r = item.getBoundingClientRect();
    if (r.bottom <= Math.max(box.top, 0) || r.top >= Math.min(box.bottom, window.innerHeight)) continue;
    visible++;
    for (const element of [item, ...item.querySelectorAll('*')]) {
      const picture = /url\("?(.*?)"?\)/.exec(getComputedStyle(element).backgroundImage);
      if (picture) urls.push(new URL(picture[1], location.href).href);
      if (element.tagName === 'IMG' && element.currentSrc) urls.push(element.currentSrc);
    }
  }
  const own = /\/(buttons\.js|style\.css|custom-icon\.png)(\?|$)/;
  const fetched = performance.getEntriesByType('resource')
    .filter((entry) => entry.name.includes(pluginPath) && !own.test(entry.name));
  const done = new Map(fetched.filter((e) => e.responseEnd > 0).map((e) => [e.name, e.responseEnd]));
  return {
    visible,
    urls,
    loaded: urls.filter((url) => done.has(url)).length,
    lastLoaded: Math.max(0, ...urls.map((url) => done.get(url) || 0)),
    requests: fetched.length,
    bytes: fetched.reduce((sum, e) => sum + (e.transferSize || e.encodedBodySize || 0), 0),
  };
}

async function measureMenu(page, site, plugin) {
  // The load event may wait on downloads that the last opening started.
  await page.goto(`${site.url}/wp-admin/post-new.php?post_type=page`, { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForFunction(() => window.__corvaneReady.classic !== undefined, null, { timeout: 60000 });
  const button = page.getByRole('button', { name: plugin.name, exact: true });
  await button.evaluate((element) => element.setAttribute('data-corvane-button', '1'));
  const opened = await newMenu(page, '[data-corvane-button]', () => button.click());
  const topItem = page.locator('div.mce-menu[data-corvane-last] .mce-menu-item').first();
  await topItem.evaluate((element) => element.setAttribute('data-corvane-group', '1'));
  const group = await newMenu(page, '[data-corvane-group]', () => topItem.hover());
  // A group split into parts shows its parts first; their first part holds
  // the first entries.
  const parts = await page.locator('div.mce-menu[data-corvane-last] .mce-menu-item .mce-caret').count();
  if (parts > 0) {
    const part = page.locator('div.mce-menu[data-corvane-last] .mce-menu-item').first();
    await part.evaluate((element) => element.setAttribute('data-corvane-part', '1'));
    await newMenu(page, '[data-corvane-part]', () => part.hover());
  }
  const pluginPath = `/wp-content/plugins/${plugin.prefix}/`;
  const deadline = Date.now() + PREVIEW_TIMEOUT_MS;
  let state;
  for (;;) {
    state = await page.evaluate(previewState, pluginPath);
    const complete = state.urls.length > 0 && state.loaded === state.urls.length;
    if (complete || Date.now() > deadline) break;
    await page.waitForTimeout(50);
  }
  const complete = state.urls.length > 0 && state.loaded === state.urls.length;
  // From the hover over the group, in the page's own clock.
  const previewsMs = complete ? state.lastLoaded - group.started : NaN;
  await page.waitForTimeout(SETTLE_MS);
  const settled = await page.evaluate(previewState, pluginPath);
  await page.keyboard.press('Escape');
  return {
    buttonMs: opened.ms,
    groupMs: group.ms,
    split: parts > 0,
    visibleEntries: state.visible,
    visiblePreviews: state.urls.length,
    previewsLoaded: state.loaded,
    previewsMs,
    requests: settled.requests,
    bytes: settled.bytes,
  };
}

async function measureMenus(page, cdp, site, plugin, rounds) {
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 0, downloadThroughput: THROTTLE_BITS / 8, uploadThroughput: THROTTLE_BITS / 8,
  });
  const runs = [];
  try {
    for (let r = 0; r < rounds; r++) runs.push(await measureMenu(page, site, plugin));
  } finally {
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
  }
  const pick = (key) => median(runs.map((run) => run[key]));
  return {
    buttonMs: pick('buttonMs'),
    groupMs: pick('groupMs'),
    previewsMs: pick('previewsMs'),
    previewsLoaded: runs[0].previewsLoaded,
    visiblePreviews: runs[0].visiblePreviews,
    visibleEntries: runs[0].visibleEntries,
    split: runs[0].split,
    requests: runs[0].requests,
    bytes: runs[0].bytes,
  };
}

// --- report --------------------------------------------------------------------------------------

function fmtMs(value) {
  return Number.isFinite(value) ? `${value.toFixed(0)} ms` : 'n/a';
}

function ratio(value, base) {
  return Number.isFinite(value) && Number.isFinite(base) ? value / base : NaN;
}

function fmtRatio(value) {
  return Number.isFinite(value) ? `${value.toFixed(2)} ×` : 'n/a';
}

function kib(bytes) {
  return bytes >= 1048576 ? `${(bytes / 1048576).toFixed(1)} MiB` : `${(bytes / 1024).toFixed(1)} KiB`;
}

function machine() {
  const cpus = os.cpus();
  let chromium = 'unknown';
  try {
    chromium = execFileSync(process.env.CORVANE_CHROMIUM || '/usr/bin/chromium', ['--version'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch { /* reported as unknown */ }
  return [
    `${cpus[0]?.model || 'unknown CPU'}, ${cpus.length} logical CPUs, ${(os.totalmem() / 2 ** 30).toFixed(0)} GiB RAM`,
    `Linux ${os.release()}, Node.js ${process.version}, ${chromium} (headless)`,
    `load average at the start: ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}`,
  ];
}

function report(args, results, started) {
  const lines = [`Made by \`make bench\` (bench/browser.js) on ${started.toISOString().replace('T', ' ').slice(0, 16)} UTC.`, ''];
  lines.push(...machine().map((line) => `- ${line}`), '');
  lines.push(`Editor ready: medians of ${args.rounds} page loads after one warm-up, unthrottled, with the plugin / ` +
    'without it, the latter measured just before each library (the first row is the first of those). Menus: medians of ' +
    `${Math.max(1, Math.min(args.rounds, 3))} openings at ${THROTTLE_BITS / 1e6} Mbit/s with the browser cache off; ` +
    'requests and bytes of the first opening, counted 1.5 s after the visible previews loaded.', '');
  const targets = [];
  for (const site of results) {
    lines.push(`### ${site.label} (WordPress ${site.version})`, '');
    lines.push('| library | ZIP | classic editor ready | block editor ready | Classic block start | ' +
      'button → menu | hover → group menu | visible entries (previews) | previews loaded after hover | ' +
      'preview requests | preview bytes |');
    lines.push('|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|');
    const base = site.baseline;
    lines.push(`| without the plugin | — | ${fmtMs(base.classic)} | ${fmtMs(base.block)} | ${fmtMs(base.classicBlock)} | — | — | — | — | — | — |`);
    for (const entry of site.libraries) {
      if (entry.error) {
        lines.push(`| ${entry.label} | ${kib(entry.zipBytes)} | not measured: ${entry.error} | | | | | | | | |`);
        targets.push({ ok: false, text: `${site.version}, ${entry.label}: not measured (${entry.error})` });
        continue;
      }
      const e = entry.editors;
      const m = entry.menus;
      const b = entry.baseline || base;
      const cell = (key) => `${fmtMs(e[key])} / ${fmtMs(b[key])} (${fmtRatio(ratio(e[key], b[key]))})`;
      lines.push(`| ${entry.label} | ${kib(entry.zipBytes)} | ${cell('classic')} | ${cell('block')} | ${cell('classicBlock')} | ` +
        `${fmtMs(m.buttonMs)} | ${fmtMs(m.groupMs)}${m.split ? ' (split)' : ''} | ${m.visibleEntries} (${m.visiblePreviews}) | ` +
        `${Number.isFinite(m.previewsMs) ? fmtMs(m.previewsMs) : `> ${PREVIEW_TIMEOUT_MS / 1000} s (${m.previewsLoaded} of ${m.visiblePreviews})`} | ` +
        `${m.requests} | ${kib(m.bytes)} |`);
      const count = entry.groups * entry.images;
      if (count <= 10000) {
        for (const key of ['classic', 'block', 'classicBlock']) {
          targets.push({ ok: ratio(e[key], b[key]) <= TARGETS['editor-ready'], text: `${site.version}, ${entry.label}: ${{ classic: 'classic editor', block: 'block editor', classicBlock: 'Classic block' }[key]} ready ≤ ${TARGETS['editor-ready'].toFixed(2)} × without the plugin: ${fmtRatio(ratio(e[key], b[key]))}` });
        }
      }
      targets.push({ ok: m.groupMs <= TARGETS['group-menu'], text: `${site.version}, ${entry.label}: group menu visible ≤ ${TARGETS['group-menu']} ms after hover: ${fmtMs(m.groupMs)}` });
      if (entry.photos) targets.push({ ok: m.bytes <= TARGETS['preview-bytes'] * 1024, text: `${site.version}, ${entry.label}: ≤ ${TARGETS['preview-bytes']} KiB of previews per opened group before scrolling: ${kib(m.bytes)}` });
    }
    lines.push('');
  }
  lines.push('### Targets (browser)', '');
  for (const target of targets) lines.push(`- ${target.text} — ${target.ok ? 'met' : '**missed**'}`);
  return lines.join('\n');
}

function writeResults(file, figures) {
  let text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '# Benchmark results\n';
  if (!text.includes(BEGIN_MARK) || !text.includes(END_MARK)) text += `\n${BEGIN_MARK}\n${END_MARK}\n`;
  const [before, rest] = text.split(BEGIN_MARK);
  const after = rest.split(END_MARK)[1];
  fs.writeFileSync(file, `${before}${BEGIN_MARK}\n${figures}\n${END_MARK}${after}`);
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const started = new Date();
  fs.mkdirSync(args.work, { recursive: true });
  const plugins = args.libraries.map((label, index) => ensurePlugin(args, parseLibrary(label, index)));
  const results = [];
  for (const siteName of args.sites) {
    log(`starting ${SITE_KINDS[siteName].label}`);
    const site = await wordpress.startSite({ ...SITE_KINDS[siteName], workDir: path.join(args.work, 'sites') });
    const browser = await launch();
    try {
      const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
      await context.addInitScript(readinessProbe);
      const page = await context.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      const cdp = await context.newCDPSession(page);
      await admin.logIn(page, site);
      log(`${siteName}: editors without the plugin`);
      const entry = { label: site.label, version: site.version, baseline: await measureEditors(page, site, args.rounds), libraries: [] };
      results.push(entry);
      for (const plugin of plugins) {
        log(`${siteName}: ${plugin.label}`);
        // The editors without the plugin again, just before: on a shared
        // machine the load drifts over minutes, so each library is compared
        // with a baseline taken next to it.
        const baseline = await measureEditors(page, site, args.rounds);
        await installPlugin(page, site, plugin);
        try {
          const editors = await measureEditors(page, site, args.rounds);
          const menus = await measureMenus(page, cdp, site, plugin, Math.max(1, Math.min(args.rounds, 3)));
          entry.libraries.push({ ...plugin, baseline, editors, menus });
        } catch (error) {
          // One library that cannot be measured leaves the others' figures.
          log(`${siteName}: ${plugin.label} failed: ${error.message}`);
          entry.libraries.push({ ...plugin, error: error.message.split('\n')[0] });
        }
        await removePlugin(page, site, plugin);
        writeResults(args.results, report(args, results, started));
      }
    } finally {
      await browser.close();
      await wordpress.stopSite(site);
    }
  }
  const figures = report(args, results, started);
  fs.writeFileSync(path.join(args.work, 'browser.json'), JSON.stringify(results, null, 2));
  writeResults(args.results, figures);
  process.stdout.write(`${figures}\n`);
}

main().catch((error) => {
  process.stderr.write(`${error.stack || error}\n`);
  process.exit(1);
});
