'use strict';
// Debian's Chromium, driven headless through playwright-core; never a browser
// that Playwright downloads.
const fs = require('node:fs');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.CORVANE_CHROMIUM || '/usr/bin/chromium';

async function launch() {
  if (!fs.existsSync(CHROMIUM)) throw new Error(`${CHROMIUM}: missing; Debian's chromium package is not installed (scripts/install-deps.sh installs it)`);
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args });
}

// Everything a page says that points at a fault: uncaught exceptions (with
// the script location that CDP knows), console errors and dialogs (an alert,
// say, would be markup from a file name run as script). Every other message
// of a page's scripts goes to messages, as "type: text", for the caller to
// judge; the browser's own hints about the markup ("verbose") do not.
async function watchForErrors(page, errors, messages = []) {
  page.on('console', (message) => {
    const where = message.location();
    if (message.type() === 'error') {
      errors.push(`console error on ${page.url()}: ${message.text()} (${where.url}:${where.lineNumber})`);
    } else if (message.type() !== 'verbose') {
      messages.push(`${message.type()}: ${message.text()}`);
    }
  });
  page.on('dialog', async (dialog) => {
    // An editor with unsaved content asks before it is left; the tests leave it.
    if (dialog.type() === 'beforeunload') {
      await dialog.accept();
      return;
    }
    errors.push(`a ${dialog.type()} dialog opened on ${page.url()}: ${dialog.message()}`);
    await dialog.dismiss();
  });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Runtime.enable');
  cdp.on('Runtime.exceptionThrown', ({ exceptionDetails: d }) => {
    const text = d.exception?.description || d.text;
    errors.push(`uncaught exception on ${page.url()}: ${text} (${d.url || d.scriptId}:${d.lineNumber + 1}:${d.columnNumber + 1})`);
  });
}

module.exports = { launch, watchForErrors };
