'use strict';
// A TinyMCE 4 menu button used as a person uses it: click the button, point
// at each group, read what the menus show, click an entry.

// The button of a plugin: TinyMCE gives it the tooltip as its accessible name.
function menuButton(frame, name) {
  return frame.getByRole('button', { name, exact: true });
}

// The picture on the button, as its stylesheet gives it.
function buttonIcon(frame, name) {
  return menuButton(frame, name).locator('i.mce-ico').evaluate((icon) => {
    const match = /^url\("(.*)"\)$/.exec(getComputedStyle(icon).backgroundImage);
    return { url: match ? match[1] : null, width: icon.offsetWidth, height: icon.offsetHeight };
  });
}

async function visibleMenus(frame) {
  return frame.locator('div.mce-menu').evaluateAll((menus) => menus
    .map((menu, index) => (getComputedStyle(menu).display !== 'none' && menu.getClientRects().length > 0 ? index : -1))
    .filter((index) => index >= 0));
}

// What one menu shows: each entry's text, whether it is disabled, whether it
// opens a sub-menu, and the address of the picture beside it.
function readMenu(frame, index) {
  return frame.locator('div.mce-menu').nth(index).evaluate((menu) =>
    [...menu.querySelectorAll('.mce-menu-item')].map((item) => {
      const icon = item.querySelector('i.mce-ico');
      const picture = icon ? getComputedStyle(icon).backgroundImage : 'none';
      const match = /^url\("(.*)"\)$/.exec(picture);
      return {
        text: item.querySelector('.mce-text')?.textContent ?? '',
        disabled: item.classList.contains('mce-disabled') || item.getAttribute('aria-disabled') === 'true',
        hasSubmenu: item.querySelector('.mce-caret') !== null,
        preview: match ? match[1] : null,
        previewBox: icon ? { width: icon.offsetWidth, height: icon.offsetHeight } : null,
      };
    }));
}

// A second click on the button closes its menu and sub-menus, as it does for
// a person; Escape only reaches a menu that holds the keyboard focus.
async function closeMenus(frame, name) {
  await menuButton(frame, name).click();
  const deadline = Date.now() + 10000;
  while ((await visibleMenus(frame)).length > 0) {
    if (Date.now() > deadline) throw new Error(`the menu of "${name}" stays open`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// WordPress's classic editor (editor-expand.js) hides every TinyMCE menu on a
// window scroll, at once and then at most once a second, unless the pointer is
// over a menu; Playwright scrolls the page to reach a far entry, and the editor
// scrolls the page itself while it sizes itself after loading. Before menus
// are opened, the page goes back to the top and that second passes, so that
// no late scroll closes them.
async function settleAtTop(frame) {
  await frame.evaluate(() => window.scrollTo(0, 0));
  await new Promise((resolve) => setTimeout(resolve, 1100));
}

// Before a new path through the menus: a menu still open is closed.
async function closeMenusAtTop(frame, name) {
  await settleAtTop(frame);
  if ((await visibleMenus(frame)).length > 0) await closeMenus(frame, name);
}

// Opens the button's menu and every sub-menu in turn; returns the tree
// [{text, items: [{text, disabled, preview}]}] in the order shown.
async function readMenuTree(frame, name) {
  await menuButton(frame, name).click();
  const [top] = await waitForMenus(frame, 1);
  const groups = await readMenu(frame, top);
  const tree = [];
  for (let g = 0; g < groups.length; g++) {
    const entry = frame.locator('div.mce-menu').nth(top).locator('.mce-menu-item').nth(g);
    await entry.hover();
    let items = [];
    if (groups[g].hasSubmenu) {
      const open = await waitForMenus(frame, 2);
      const sub = open.find((index) => index !== top);
      await waitForPictures(frame, sub);
      items = await readMenu(frame, sub);
      await waitForPreviews(frame, items.map((item) => item.preview).filter(Boolean));
    }
    tree.push({ text: groups[g].text, disabled: groups[g].disabled, items });
  }
  await closeMenus(frame, name);
  return tree;
}

// A menu's entries get their pictures once they are in view: waits until
// every image entry (enabled, no sub-menu) of the menu shows one.
async function waitForPictures(frame, index) {
  await frame.locator('div.mce-menu').nth(index).evaluate((menu) => new Promise((resolve, reject) => {
    const started = Date.now();
    const check = () => {
      const waiting = [...menu.querySelectorAll('.mce-menu-item')]
        .filter((item) => !item.classList.contains('mce-disabled') && !item.querySelector('.mce-caret'))
        .filter((item) => getComputedStyle(item.querySelector('i.mce-ico')).backgroundImage === 'none');
      if (waiting.length === 0) resolve();
      else if (Date.now() - started > 10000) reject(new Error(`entries without a picture: ${waiting.map((item) => item.textContent).join(', ')}`));
      else setTimeout(check, 50);
    };
    check();
  }));
}

// Waits until this page has fetched every preview (its own resource timing
// entries, so an earlier page's fetch does not count) with status 200.
async function waitForPreviews(frame, urls) {
  try {
    await frame.waitForFunction((wanted) => wanted.every((url) => performance.getEntriesByName(url)
      .some((entry) => entry.responseStatus === 200)), urls, { timeout: 10000 });
  } catch {
    const missing = await frame.evaluate((wanted) => wanted.filter((url) => !performance.getEntriesByName(url)
      .some((entry) => entry.responseStatus === 200)), urls);
    throw new Error(`previews not loaded in the open menu: ${missing.join(', ')}`);
  }
}

async function waitForMenus(frame, count) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const open = await visibleMenus(frame);
    if (open.length >= count) return open;
    if (Date.now() > deadline) throw new Error(`expected ${count} open menu(s), found ${open.length}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Clicks button > group > entry, each found by the text it shows.
async function chooseEntry(frame, name, groupText, entryText) {
  await menuButton(frame, name).click();
  const [top] = await waitForMenus(frame, 1);
  const group = frame.locator('div.mce-menu').nth(top).locator('.mce-menu-item', { hasText: groupText }).first();
  await group.hover();
  const open = await waitForMenus(frame, 2);
  const sub = open.find((index) => index !== top);
  const entry = frame.locator('div.mce-menu').nth(sub).locator('.mce-menu-item')
    .filter({ has: frame.locator('.mce-text', { hasText: entryText }) }).first();
  await entry.click();
}

// Clicks button > each of path's sub-menus in turn > entry, each found by
// the text it shows in the menu that opened last.
async function chooseEntryAlong(frame, name, path, entryText) {
  await menuButton(frame, name).click();
  let open = await waitForMenus(frame, 1);
  for (const text of path) {
    const menu = open[open.length - 1];
    await frame.locator('div.mce-menu').nth(menu).locator('.mce-menu-item').filter({ has: frame.locator('.mce-text', { hasText: text }) }).first().hover();
    open = await waitForMenus(frame, open.length + 1);
  }
  await frame.locator('div.mce-menu').nth(open[open.length - 1]).locator('.mce-menu-item')
    .filter({ has: frame.locator('.mce-text', { hasText: entryText }) }).first().click();
}

// What the last opened menu shows: its entries' texts.
async function lastMenuTexts(frame) {
  const open = await visibleMenus(frame);
  return (await readMenu(frame, open[open.length - 1])).map((item) => item.text);
}

// The images in a TinyMCE editor's document, as the browser loaded them.
async function editorImages(frame, editorId) {
  return frame.evaluate(async (id) => {
    const editor = window.tinymce.get(id);
    const images = [...editor.getBody().querySelectorAll('img')];
    await Promise.all(images.map((img) => (img.complete ? null : new Promise((done) => { img.onload = img.onerror = done; }))));
    return {
      content: editor.getContent(),
      images: images.map((img) => ({ src: img.getAttribute('src'), alt: img.getAttribute('alt'), naturalWidth: img.naturalWidth })),
    };
  }, editorId);
}

module.exports = { settleAtTop, menuButton, buttonIcon, readMenuTree, chooseEntry, chooseEntryAlong, lastMenuTexts, editorImages, closeMenus, closeMenusAtTop };
