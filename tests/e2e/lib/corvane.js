'use strict';
// Runs corvane-cli the way a script would: a private application folder (a
// copy of the shipped template set) per plugin, so that tests never touch
// build/Corvane's own plugin/ and output/ folders.
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const { writeImages } = require('./fixtures');

function makeAppFolder(cli, dir) {
  const shipped = path.join(path.dirname(cli), 'template');
  if (!fs.existsSync(shipped)) throw new Error(`${shipped}: missing; the build copies template/ there`);
  fs.mkdirSync(dir, { recursive: true });
  fs.cpSync(shipped, path.join(dir, 'template'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'plugin'));
  fs.mkdirSync(path.join(dir, 'output'));
  return dir;
}

// Generates one plugin from a fixture, with options of corvane-cli's own
// beyond the fixture's; returns { zip, prefix, workFolder }.
function generatePlugin({ cli, dir, fixture, prefix, banner, options = [] }) {
  fs.rmSync(dir, { recursive: true, force: true });
  const appFolder = makeAppFolder(cli, path.join(dir, 'app'));
  const images = writeImages(fixture, path.join(dir, 'images'));
  const args = [
    '--images', images,
    '--name', fixture.name,
    '--description', fixture.description ?? `Images for the editor: ${fixture.name}`,
    '--author', 'Corvane tests',
    '--uri', 'https://example.com/corvane',
    '--plugin-version', '1.0.0',
    '--license', 'GPL-2.0-or-later',
    '--author-url', 'https://example.com/',
    '--prefix', prefix,
    '--app-folder', appFolder,
  ];
  if (banner) args.push('--banner-url', banner.image, '--banner-link', banner.target);
  args.push(...options);
  let stdout;
  try {
    stdout = execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    throw new Error(`corvane-cli exited with ${error.status} for "${fixture.name}":\n${error.stderr || error.message}`);
  }
  const lines = stdout.split('\n').filter(Boolean);
  if (lines.length !== 1) throw new Error(`corvane-cli printed ${lines.length} lines, not the ZIP path alone:\n${stdout}`);
  const zip = lines[0];
  if (!fs.existsSync(zip)) throw new Error(`corvane-cli named ${zip}, which does not exist`);
  return { zip, prefix, workFolder: path.join(appFolder, 'plugin', prefix) };
}

// Makes the next version of a plugin that generatePlugin made, as its maker
// does on another machine: the work folder is gone, and corvane-cli --open
// restores it from the ZIP; images, when given, become its groups. Returns
// the new ZIP's path and what corvane-cli said on stderr.
function nextVersion({ cli, plugin, version, images }) {
  const appFolder = path.dirname(path.dirname(plugin.workFolder));
  fs.rmSync(plugin.workFolder, { recursive: true, force: true });
  const args = ['--open', plugin.zip, '--plugin-version', version, '--app-folder', appFolder, '--quiet'];
  if (images) args.push('--images', images);
  const run = spawnSync(cli, args, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`corvane-cli --open exited with ${run.status}:\n${run.stderr}`);
  return { zip: run.stdout.trim(), stderr: run.stderr };
}

module.exports = { generatePlugin, nextVersion };
