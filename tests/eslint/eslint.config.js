'use strict';
// ESLint for the project's JavaScript, run from the top of the source tree
// (tests/eslint/CMakeLists.txt does):
//   node tests/eslint/node_modules/eslint/bin/eslint.js --config tests/eslint/eslint.config.js
const js = require('@eslint/js');
const globals = require('globals');

// template/buttons.js is a template: a line that is one placeholder alone
// (#REPEATER_MENU#, the generated groups) is no JavaScript until the
// generator fills it in. Linted as a comment of its own line, the rest of
// the file parses as it is and every message keeps its line and column.
const templateProcessor = {
  meta: { name: 'corvane-template' },
  preprocess(text) {
    return [text.replace(/^([ \t]*)#([A-Z_]+)#[ \t]*$/gm, '$1/* $2 */')];
  },
  postprocess(messages) {
    return messages.flat();
  },
  supportsAutofix: false,
};

module.exports = [
  {
    ignores: ['build*/**', 'tests/e2e/vendor/**', 'bench/work/**'],
  },
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
  },
  {
    // The editors' script, loaded by WordPress as a classic script.
    files: ['template/**/*.js'],
    processor: templateProcessor,
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'script',
      globals: { ...globals.browser, tinymce: 'readonly', wp: 'readonly' },
    },
  },
  {
    // Node programs that also hand functions to the browser to run in a page
    // (page.evaluate), so both sets of globals are known.
    files: ['tests/**/*.js', 'bench/**/*.js'],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
