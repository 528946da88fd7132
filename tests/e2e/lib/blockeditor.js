'use strict';
// The block editor used as a person uses it: a paragraph's toolbar button and
// its menu, the inserter's Media tab with its categories, search box and
// items. Where the editor's canvas is an iframe (6.5 and later) the blocks
// live in it; toolbars, menus and the inserter stay in the admin page.

async function open(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.wp?.data?.select('core/block-editor') && window.wp.data.select('core/editor')?.getCurrentPostId());
  await page.evaluate(() => {
    const preferences = window.wp.data.dispatch('core/preferences');
    if (preferences?.set) preferences.set('core/edit-post', 'welcomeGuide', false);
    else if (window.wp.data.select('core/edit-post').isFeatureActive('welcomeGuide')) window.wp.data.dispatch('core/edit-post').toggleFeature('welcomeGuide');
  });
  const iframe = page.locator('iframe[name="editor-canvas"]');
  if ((await iframe.count()) > 0) {
    await iframe.waitFor();
    const frame = page.frame({ name: 'editor-canvas' });
    await frame.waitForSelector('.is-root-container');
    return frame;
  }
  return page.mainFrame();
}

// Adds a block at the end of the post and puts the cursor at the end of its
// text; returns the block's client id.
async function addBlock(page, canvas, name, attributes) {
  const clientId = await page.evaluate(([blockName, blockAttributes]) => {
    const { createBlock } = window.wp.blocks;
    const block = blockName === 'core/list'
      ? createBlock('core/list', {}, [createBlock('core/list-item', blockAttributes)])
      : blockName === 'core/quote'
        ? createBlock('core/quote', {}, [createBlock('core/paragraph', blockAttributes)])
        : createBlock(blockName, blockAttributes);
    window.wp.data.dispatch('core/block-editor').insertBlocks(block);
    return block.innerBlocks.length ? block.innerBlocks[0].clientId : block.clientId;
  }, [name, attributes]);
  await placeCursorAtEnd(page, canvas, clientId);
  return clientId;
}

// Clicks the start of the block's text (where no inline image sits in these
// tests) and goes to its end.
async function placeCursorAtEnd(page, canvas, clientId) {
  const editable = canvas.locator(`[data-block="${clientId}"] [contenteditable="true"], [data-block="${clientId}"][contenteditable="true"]`).first();
  const box = await editable.boundingBox();
  await editable.click({ position: { x: 2, y: box.height / 2 } });
  await page.keyboard.press('End');
  await showToolbar(page);
}

// The block toolbar hides while the user types and comes back when the mouse
// moves.
async function showToolbar(page) {
  await page.mouse.move(5, 300);
  await page.mouse.move(15, 310, { steps: 3 });
  await page.locator('.block-editor-block-toolbar').first().waitFor();
}

function toolbarButton(page, name) {
  return page.locator('.block-editor-block-toolbar').getByRole('button', { name, exact: true });
}

// The toolbar button's own picture, as the browser loaded it.
function toolbarIcon(page, name) {
  return toolbarButton(page, name).locator('img').evaluate((img) => ({
    src: img.src, width: img.offsetWidth, height: img.offsetHeight, loaded: img.complete && img.naturalWidth > 0,
  }));
}

function openMenu(page) {
  return page.locator('.components-dropdown-menu__menu').last();
}

// Previews load as they come into view: scrolls to each picture in turn, as
// a person scrolling down the menu, and waits for it.
async function scrollThroughPictures(list) {
  await list.evaluate(async (element) => {
    for (const img of element.querySelectorAll('img')) {
      img.scrollIntoView({ block: 'nearest' });
      const deadline = Date.now() + 10000;
      while (!(img.complete && img.naturalWidth > 0) && Date.now() < deadline) await new Promise((done) => setTimeout(done, 50));
    }
    element.querySelector('img')?.scrollIntoView({ block: 'nearest' });
  });
}

// Opens the button's menu and returns what it shows:
// [{text, items: [{text, disabled, preview, previewBox}]}] in order, once
// every preview has loaded.
async function readMenu(page, name) {
  await toolbarButton(page, name).click();
  const menu = openMenu(page);
  await menu.waitFor();
  await scrollThroughPictures(menu);
  return menu.evaluate((element) => [...element.querySelectorAll('.components-menu-group')].map((group) => ({
    text: group.querySelector('.components-menu-group__label')?.textContent ?? null,
    items: [...group.querySelectorAll('[role="menuitem"]')].map((item) => {
      const img = item.querySelector('img');
      return {
        // What a reader hears: marks hidden from assistive technology aside.
        text: (() => {
          const copy = item.cloneNode(true);
          copy.querySelectorAll('[aria-hidden="true"]').forEach((node) => node.remove());
          return copy.textContent;
        })(),
        disabled: item.disabled || item.getAttribute('aria-disabled') === 'true',
        preview: img ? img.src : null,
        loaded: img ? img.naturalWidth > 0 : null,
        previewBox: img ? { width: img.offsetWidth, height: img.offsetHeight } : null,
      };
    }),
  })));
}

async function closeMenu(page) {
  await page.keyboard.press('Escape');
  await openMenu(page).waitFor({ state: 'detached' });
}

// Clicks button > entry; the entry is found by its section and text.
async function chooseEntry(page, name, groupText, entryText) {
  await showToolbar(page);
  await toolbarButton(page, name).click();
  const group = openMenu(page).locator('.components-menu-group').filter({
    has: page.locator('.components-menu-group__label', { hasText: groupText }),
  }).first();
  await group.getByRole('menuitem', { name: entryText, exact: true }).click();
  await openMenu(page).waitFor({ state: 'detached' });
}

// The same choice made with the keyboard alone: the button focused and
// opened with Enter, the entry reached with the arrow keys, chosen with Enter.
async function chooseEntryByKeyboard(page, name, entryText) {
  await showToolbar(page);
  await toolbarButton(page, name).focus();
  await page.keyboard.press('Enter');
  const menu = openMenu(page);
  await menu.waitFor();
  const focusedText = () => page.evaluate(() => document.activeElement?.textContent ?? '');
  const entries = await menu.getByRole('menuitem').count();
  for (let step = 0; (await focusedText()) !== entryText; step++) {
    if (step > entries) throw new Error(`the arrow keys never reached "${entryText}" in the menu of "${name}"`);
    await page.keyboard.press('ArrowDown');
  }
  await page.keyboard.press('Enter');
  await menu.waitFor({ state: 'detached' });
}

// What the element that has the keyboard focus is, looked for inside the
// canvas iframe where that holds the focus: {tag, editable, text}.
function focusedElement(page) {
  return page.evaluate(() => {
    let element = document.activeElement;
    while (element?.tagName === 'IFRAME' && element.contentDocument) element = element.contentDocument.activeElement;
    return { tag: element?.tagName.toLowerCase() ?? null, editable: element?.isContentEditable ?? false, text: element?.textContent ?? '' };
  });
}

// What assistive technology was last told, politely, through wp.a11y.speak.
function spoken(page) {
  return page.evaluate(() => document.getElementById('a11y-speak-polite')?.textContent.trim() ?? null);
}

// The post as the editor would save it, and the blocks' validity.
function editedContent(page) {
  return page.evaluate(() => ({
    content: window.wp.data.select('core/editor').getEditedPostContent(),
    invalid: window.wp.data.select('core/block-editor').getBlocks().filter((block) => !block.isValid).map((block) => block.name),
  }));
}

async function save(page, edits = {}) {
  await page.evaluate(async (changes) => {
    const editor = window.wp.data.dispatch('core/editor');
    editor.editPost(changes);
    await editor.savePost();
  }, edits);
  await page.waitForFunction(() => !window.wp.data.select('core/editor').isSavingPost());
  return page.evaluate(() => {
    const post = window.wp.data.select('core/editor').getCurrentPost();
    return { id: post.id, link: post.link, status: post.status };
  });
}

async function openMediaTab(page) {
  const toggle = page.locator('button.editor-document-tools__inserter-toggle, button.edit-post-header-toolbar__inserter-toggle').first();
  if ((await toggle.getAttribute('aria-pressed')) !== 'true') await toggle.click();
  await page.locator('.block-editor-inserter__menu [role="tablist"]').getByRole('tab', { name: 'Media', exact: true }).click();
  return page.locator('.block-editor-inserter__media-tabs-container');
}

async function closeInserter(page) {
  const toggle = page.locator('button.editor-document-tools__inserter-toggle, button.edit-post-header-toolbar__inserter-toggle').first();
  if ((await toggle.getAttribute('aria-pressed')) === 'true') await toggle.click();
}

// 6.8 lists the categories as tabs, 6.5 as buttons.
function categoryItems(container) {
  return container.locator('[role="tab"], .block-editor-inserter__media-tabs__media-category');
}

// The category names that the Media tab lists, in order.
async function mediaCategories(page) {
  const container = await openMediaTab(page);
  await categoryItems(container).first().waitFor();
  return categoryItems(container).evaluateAll((items) => items.map((item) => item.textContent.trim()));
}

async function openCategory(page, label) {
  const container = await openMediaTab(page);
  await categoryItems(container).filter({ hasText: label }).filter({ has: page.getByText(label, { exact: true }) }).first().click();
  const panel = page.locator('.block-editor-inserter__media-panel');
  await panel.waitFor();
  return panel;
}

// The items a category's panel shows: [{title, src, loaded}], once loaded.
async function mediaItems(panel) {
  await panel.locator('.block-editor-inserter__media-panel-spinner').waitFor({ state: 'detached' });
  const options = panel.getByRole('option');
  if ((await options.count()) === 0) return [];
  return options.evaluateAll(async (items) => {
    const images = items.map((item) => item.querySelector('img'));
    await Promise.all(images.map((img) => (!img || img.complete ? null : new Promise((done) => { img.onload = img.onerror = done; }))));
    return items.map((item, i) => ({ title: item.getAttribute('aria-label'), src: images[i]?.src ?? null, loaded: (images[i]?.naturalWidth ?? 0) > 0 }));
  });
}

async function search(panel, text) {
  await panel.getByRole('searchbox').fill(text);
  // The panel searches once the typing pauses.
  await panel.page().waitForTimeout(800);
  return mediaItems(panel);
}

// Drags a Media tab item into the canvas below the last block: a real mouse
// drag, in many small steps, since the canvas (an iframe) sees only the
// moves that happen over it.
// A synthetic drag now and then ends before the canvas has taken it as a
// drop target; it is made again, at most three times, until the post has one
// image block more, so that a lost drag never passes for a lost feature.
async function dragIntoCanvas(page, item) {
  const count = () => page.evaluate(() => window.wp.data.select('core/block-editor').getBlocks()
    .filter((block) => block.name === 'core/image').length);
  const before = await count();
  for (let attempt = 0; attempt < 3; attempt++) {
    await dragOnce(page, item);
    const landed = await page.waitForFunction((n) => window.wp.data.select('core/block-editor').getBlocks()
      .filter((block) => block.name === 'core/image').length > n, before, { timeout: 10000 }).then(() => true, () => false);
    if (landed) return;
  }
}

async function dragOnce(page, item) {
  const from = await item.boundingBox();
  const canvasBox = await page.locator('iframe[name="editor-canvas"], .editor-styles-wrapper').first().boundingBox();
  const to = { x: canvasBox.x + canvasBox.width / 2, y: canvasBox.y + canvasBox.height - 60 };
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  const steps = 40;
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(from.x + from.width / 2 + ((to.x - from.x - from.width / 2) * i) / steps,
      from.y + from.height / 2 + ((to.y - from.y - from.height / 2) * i) / steps);
    await page.waitForTimeout(15);
  }
  await page.waitForTimeout(200);
  await page.mouse.up();
}

// The image blocks of the post: [{url, alt, id}].
function imageBlocks(page) {
  return page.evaluate(() => window.wp.data.select('core/block-editor').getBlocks()
    .filter((block) => block.name === 'core/image')
    .map((block) => ({ url: block.attributes.url, alt: block.attributes.alt ?? '', id: block.attributes.id ?? null })));
}

module.exports = {
  open, scrollThroughPictures, addBlock, placeCursorAtEnd, showToolbar, toolbarButton, toolbarIcon, readMenu, closeMenu, chooseEntry,
  chooseEntryByKeyboard, focusedElement, spoken, editedContent, save, openMediaTab, closeInserter, mediaCategories, openCategory, mediaItems, search, dragIntoCanvas, imageBlocks,
};
