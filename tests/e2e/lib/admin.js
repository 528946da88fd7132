'use strict';
// wp-admin driven as a user drives it: the login form, "Upload Plugin",
// the Activate and Deactivate links.
const { ADMIN } = require('./wordpress');

// WordPress sends a user who may not edit posts to the profile page, whose
// script throws when the page is left (6.8): going to the dashboard instead
// keeps the tests' error watch for the plugins' faults.
async function logIn(page, site, user = ADMIN) {
  for (let attempt = 1; ; attempt++) {
    await page.goto(`${site.url}/wp-login.php?redirect_to=${encodeURIComponent(`${site.url}/wp-admin/index.php`)}`);
    // The login page focuses its first field 200 ms after loading, and
    // clears the password field in some cases: fill in after that.
    await page.waitForFunction(() => document.activeElement?.id === 'user_login', null, { timeout: 5000 }).catch(() => {});
    await page.fill('#user_login', user.user);
    await page.fill('#user_pass', user.password);
    await page.waitForFunction(([name, password]) => document.getElementById('user_login').value === name
      && document.getElementById('user_pass').value === password, [user.user, user.password], { timeout: 5000 });
    await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }), page.click('#wp-submit')]);
    if (/\/wp-admin\//.test(new URL(page.url()).pathname)) return;
    // A login refused for a cause the test does not control gets one more
    // try, and then says why.
    const error = page.locator('#login_error');
    const refused = (await error.count()) > 0 ? (await error.innerText()).trim() : '';
    if (attempt === 2) throw new Error(`${site.label}: logging in as ${user.user} ended on ${page.url()}: ${refused || '(no message)'}`);
  }
}

// Uploads a plugin ZIP through Plugins > Add New > Upload Plugin and follows
// the Activate link. Returns the address WordPress redirected the activation
// to (the address bar is rewritten after that redirect).
async function uploadAndActivate(page, site, zip) {
  await page.goto(`${site.url}/wp-admin/plugin-install.php`);
  await page.click('a.upload-view-toggle');
  await page.setInputFiles('#pluginzip', zip);
  await Promise.all([page.waitForNavigation(), page.click('#install-plugin-submit')]);
  const activate = page.locator('a[href*="action=activate"]');
  if ((await activate.count()) === 0) {
    const message = (await page.locator('#wpbody-content').innerText()).trim();
    throw new Error(`${site.label}: uploading ${zip} gave no Activate link:\n${message}`);
  }
  const [redirect] = await Promise.all([
    page.waitForResponse((response) => response.url().includes('action=activate')),
    activate.first().click(),
  ]);
  await page.waitForLoadState('load');
  return { status: redirect.status(), location: redirect.headers().location || '' };
}

// Uploads a plugin ZIP whose folder is installed already, as a user does to
// update it: Plugins > Add New > Upload Plugin, then "Replace current with
// uploaded" on the page that compares the two. Returns that page's heading
// and the result page's text.
async function uploadReplacing(page, site, zip) {
  await page.goto(`${site.url}/wp-admin/plugin-install.php`);
  await page.click('a.upload-view-toggle');
  await page.setInputFiles('#pluginzip', zip);
  await Promise.all([page.waitForNavigation(), page.click('#install-plugin-submit')]);
  const replace = page.locator('a.update-from-upload-overwrite');
  if ((await replace.count()) === 0) {
    const message = (await page.locator('#wpbody-content').innerText()).trim();
    throw new Error(`${site.label}: uploading ${zip} offered no "Replace current with uploaded":\n${message}`);
  }
  const comparison = (await page.locator('#wpbody-content').innerText()).trim();
  await Promise.all([page.waitForNavigation(), replace.click()]);
  await page.waitForLoadState('load');
  return { comparison, result: (await page.locator('#wpbody-content').innerText()).trim() };
}

// The rows of the plugins list: file, name, version and whether active.
async function pluginRows(page, site) {
  await page.goto(`${site.url}/wp-admin/plugins.php`);
  return page.locator('table.plugins tr[data-plugin]').evaluateAll((rows) => rows.map((row) => ({
    plugin: row.dataset.plugin,
    name: row.querySelector('.plugin-title strong')?.textContent.trim(),
    version: (row.querySelector('.plugin-version-author-uri')?.textContent.match(/Version ([^\s|]+)/) || [])[1],
    active: row.classList.contains('active'),
  })));
}

async function deactivate(page, site, pluginFile) {
  await page.goto(`${site.url}/wp-admin/plugins.php`);
  const link = page.locator(`tr[data-plugin="${pluginFile}"] span.deactivate a`);
  await Promise.all([page.waitForNavigation(), link.click()]);
}

async function activate(page, site, pluginFile) {
  await page.goto(`${site.url}/wp-admin/plugins.php`);
  const link = page.locator(`tr[data-plugin="${pluginFile}"] span.activate a`);
  await Promise.all([page.waitForNavigation(), link.click()]);
}

async function activePlugins(page, site) {
  await page.goto(`${site.url}/wp-admin/plugins.php`);
  return page.locator('table.plugins tr.active[data-plugin]').evaluateAll((rows) => rows.map((row) => row.dataset.plugin));
}

// Adds a user of the given role through the REST API, from a page of the
// block editor (which carries wp.apiFetch and its nonce).
async function addUser(page, role) {
  const user = { user: `e2e-${role}`, password: `corvane-e2e-${role}-password`, email: `${role}@example.com` };
  await page.evaluate(({ username, password, email, roles }) => window.wp.apiFetch({
    path: '/wp/v2/users', method: 'POST', data: { username, password, email, roles },
  }), { username: user.user, password: user.password, email: user.email, roles: [role] });
  return user;
}

module.exports = { logIn, addUser, uploadAndActivate, uploadReplacing, pluginRows, activate, deactivate, activePlugins };
