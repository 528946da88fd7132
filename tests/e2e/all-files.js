'use strict';
// Every test file's tests, all of one WordPress version on one site (set up
// once, not once per file), each file's under its own name: what ctest runs,
// one process per version (tests/e2e/CMakeLists.txt).
//   CORVANE_E2E_VERSIONS=6.8 node --test tests/e2e/all-files.js
// A file run on its own sets up sites of its own. Named without .test.js, so
// that node --test over the folder runs each test once.
const path = require('node:path');
const { forEachSiteAllFiles } = require('./lib/site-setup');

forEachSiteAllFiles(['plugins', 'classic', 'block-toolbar', 'media-tab', 'next-version'].map((name) => path.join(__dirname, `${name}.test.js`)));
