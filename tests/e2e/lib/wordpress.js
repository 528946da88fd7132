'use strict';
// Throwaway WordPress sites for the tests: Debian's packaged WordPress (this
// machine's Debian 12 one, or Debian 13's as scripts/fetch-wordpress.sh
// unpacks it) on a private MariaDB server, and WordPress from npm on SQLite.
// Each site
// lives in its own folder, is served by PHP's built-in server on 127.0.0.1,
// and leaves nothing behind outside that folder.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const net = require('node:net');
const { startServer, waitUntil, run } = require('./processes');
const mariadb = require('./mariadb');

const DEBIAN_WORDPRESS = {
  debian: { root: '/usr/share/wordpress', missing: "Debian's wordpress package is not installed" },
  trixie: {
    root: path.join(__dirname, '..', 'vendor', 'wordpress-6.8.12', 'usr', 'share', 'wordpress'),
    missing: "Debian 13's WordPress is not unpacked there (scripts/fetch-wordpress.sh does)",
  },
};
const PLAYGROUND_BUILDS = path.join(__dirname, '..', 'node_modules', '@wp-playground', 'wordpress-builds');

const ADMIN = { user: 'corvane', password: 'corvane-e2e-password', email: 'e2e@example.com' };

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function phpString(value) {
  return `'${String(value).replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
}

function writeConfig(root, { url, contentDir, debugLog, database }) {
  const keys = ['AUTH_KEY', 'SECURE_AUTH_KEY', 'LOGGED_IN_KEY', 'NONCE_KEY', 'AUTH_SALT', 'SECURE_AUTH_SALT', 'LOGGED_IN_SALT', 'NONCE_SALT']
    .map((key) => `define( '${key}', '${crypto.randomBytes(24).toString('hex')}' );`);
  const constants = {
    ...database,
    WP_HOME: url,
    WP_SITEURL: url,
    WP_CONTENT_DIR: contentDir,
    WP_CONTENT_URL: `${url}/wp-content`,
    WP_DEBUG: true,
    WP_DEBUG_LOG: debugLog,
    WP_DEBUG_DISPLAY: false,
    SCRIPT_DEBUG: false,
    WP_HTTP_BLOCK_EXTERNAL: true,
    FS_METHOD: 'direct',
    DISABLE_WP_CRON: true,
    AUTOMATIC_UPDATER_DISABLED: true,
    WP_AUTO_UPDATE_CORE: false,
    WP_ENVIRONMENT_TYPE: 'local',
  };
  const lines = Object.entries(constants).map(([name, value]) =>
    `define( '${name}', ${typeof value === 'boolean' ? String(value) : phpString(value)} );`);
  fs.writeFileSync(path.join(root, 'wp-config.php'), [
    '<?php',
    ...lines,
    ...keys,
    "$table_prefix = 'wp_';",
    "require_once ABSPATH . 'wp-settings.php';",
    '',
  ].join('\n'));
}

// What every test site needs to stay quiet and predictable offline.
const MU_PLUGIN = `<?php
// Test site only: pages open in the classic editor, posts in the block editor.
add_filter( 'use_block_editor_for_post_type', function ( $use, $post_type ) {
	return 'page' === $post_type ? false : $use;
}, 10, 2 );
// Offline, avatars from gravatar.com and the block editor's welcome guide
// (pictures from s.w.org) would only fail to load.
add_filter( 'pre_option_show_avatars', '__return_zero' );
add_action( 'admin_init', function () {
	$key = $GLOBALS['wpdb']->get_blog_prefix() . 'persisted_preferences';
	$user = get_current_user_id();
	if ( $user && ! get_user_meta( $user, $key, true ) ) {
		update_user_meta( $user, $key, array( 'core/edit-post' => array( 'welcomeGuide' => false ), '_modified' => gmdate( 'c' ) ) );
	}
} );
// Requests to anything but this site are answered here, with a plain 404:
// WordPress then skips its update checks and news feeds quietly instead of
// warning that WordPress.org cannot be reached (the feed reader warns about
// an answer without a content type).
add_filter( 'pre_http_request', function ( $response, $args, $url ) {
	if ( wp_parse_url( $url, PHP_URL_HOST ) === wp_parse_url( home_url(), PHP_URL_HOST ) ) {
		return $response;
	}
	return array(
		'headers'  => array( 'content-type' => 'text/plain' ),
		'body'     => '',
		'response' => array( 'code' => 404, 'message' => 'Not Found' ),
		'cookies'  => array(),
		'filename' => null,
	);
}, 10, 3 );
// The block directory (searched by every inserter search) and Openverse
// (a Media tab category) live on the internet.
remove_action( 'enqueue_block_editor_assets', 'wp_enqueue_editor_block_directory_assets' );
add_filter( 'block_editor_settings_all', function ( $settings ) {
	$settings['enableOpenverseMediaCategory'] = false;
	return $settings;
} );
`;

// A router for PHP's built-in server. It pins ABSPATH to the site's own
// folder for WordPress's own scripts (Debian's symlinked core files would
// resolve it to /usr/share/wordpress), but not for files under wp-content,
// which must see what they see on a real server when requested directly. It
// lets the server serve what exists and hands every other address to
// index.php, as WordPress's rewrite rules do on Apache.
function writeRouter(site) {
  const router = path.join(site.dir, 'router.php');
  fs.writeFileSync(router, `<?php
$root = ${phpString(site.root + '/')};
$path = rawurldecode( (string) parse_url( $_SERVER['REQUEST_URI'], PHP_URL_PATH ) );
if ( 0 !== strpos( $path, '/wp-content/' ) ) {
	define( 'ABSPATH', $root );
}
if ( file_exists( $root . ltrim( $path, '/' ) ) ) {
	return false;
}
$_SERVER['SCRIPT_NAME'] = '/index.php';
$_SERVER['PHP_SELF'] = '/index.php';
$_SERVER['SCRIPT_FILENAME'] = $root . 'index.php';
chdir( $root );
require $root . 'index.php';
`);
  return router;
}

function prepareDebian(site) {
  const core = DEBIAN_WORDPRESS[site.kind];
  if (!fs.existsSync(path.join(core.root, 'wp-settings.php'))) {
    throw new Error(`${core.root}: ${core.missing} (scripts/install-deps.sh sees to it)`);
  }
  fs.mkdirSync(site.root, { recursive: true });
  for (const entry of fs.readdirSync(core.root)) {
    if (entry === 'wp-config.php' || entry === 'wp-content' || entry === '.htaccess') continue;
    fs.symlinkSync(path.join(core.root, entry), path.join(site.root, entry));
  }
  const themes = path.join(site.contentDir, 'themes');
  fs.mkdirSync(themes, { recursive: true });
  for (const theme of fs.readdirSync(path.join(core.root, 'wp-content', 'themes'))) {
    fs.symlinkSync(path.join(core.root, 'wp-content', 'themes', theme), path.join(themes, theme));
  }
  fs.mkdirSync(path.join(site.contentDir, 'plugins'));
  fs.mkdirSync(path.join(site.contentDir, 'uploads'));
}

function preparePlayground(site, build) {
  const publicDir = path.join(PLAYGROUND_BUILDS, 'public', `wp-${build}`);
  const zip = path.join(PLAYGROUND_BUILDS, 'src', 'wordpress', `wp-${build}.zip`);
  const sqliteZip = path.join(PLAYGROUND_BUILDS, 'src', 'sqlite-database-integration', 'sqlite-database-integration.zip');
  for (const needed of [publicDir, zip, sqliteZip]) {
    if (!fs.existsSync(needed)) throw new Error(`${needed}: missing; run npm ci in tests/e2e (scripts/install-deps.sh does)`);
  }
  fs.mkdirSync(site.dir, { recursive: true });
  fs.cpSync(publicDir, site.root, { recursive: true });
  run('unzip', ['-q', '-o', zip, '-d', site.root]);
  fs.rmSync(path.join(site.contentDir, 'database', '.ht.sqlite'), { force: true });
  fs.rmSync(path.join(site.root, 'wp-config.php'), { force: true });
  const unpacked = path.join(site.dir, 'sqlite-unpacked');
  run('unzip', ['-q', sqliteZip, '-d', unpacked]);
  const sqlitePlugin = path.join(site.contentDir, 'plugins', 'sqlite-database-integration');
  fs.renameSync(path.join(unpacked, 'sqlite-database-integration-main'), sqlitePlugin);
  const dropIn = fs.readFileSync(path.join(sqlitePlugin, 'db.copy'), 'utf8')
    .replace(/\{SQLITE_IMPLEMENTATION_FOLDER_PATH\}/g, sqlitePlugin)
    .replace(/\{SQLITE_PLUGIN\}/g, 'sqlite-database-integration/load.php');
  fs.writeFileSync(path.join(site.contentDir, 'db.php'), dropIn);
  fs.mkdirSync(path.join(site.contentDir, 'uploads'), { recursive: true });
}

async function installSite(site) {
  const form = new URLSearchParams({
    weblog_title: `Corvane e2e ${site.label}`,
    user_name: ADMIN.user,
    admin_password: ADMIN.password,
    admin_password2: ADMIN.password,
    pw_weak: 'on',
    admin_email: ADMIN.email,
    blog_public: '0',
    language: '',
    Submit: 'Install WordPress',
  });
  const response = await fetch(`${site.url}/wp-admin/install.php?step=2`, {
    method: 'POST',
    body: form,
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
  });
  const body = await response.text();
  if (response.status !== 200 || !/wp-login\.php/.test(body)) {
    throw new Error(`${site.label}: the installer answered ${response.status}:\n${body.slice(0, 2000)}`);
  }
}

// Starts a site. kind is 'debian' (WordPress from Debian 12's package, on
// MariaDB), 'trixie' (Debian 13's, on MariaDB) or 'playground' with build
// '6.5' (WordPress from npm, on SQLite). Its folder is named after the kind
// (playground-6.5), short because MariaDB's socket lies in it and a socket's
// path has at most 107 bytes.
async function startSite({ kind, build, label, workDir }) {
  const dir = path.join(workDir, build ? `${kind}-${build}` : kind);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const port = await freePort();
  const site = {
    kind,
    label,
    dir,
    root: path.join(dir, 'root'),
    url: `http://127.0.0.1:${port}`,
    port,
    debugLog: path.join(dir, 'php-errors.log'),
    servers: [],
  };
  site.contentDir = path.join(site.root, 'wp-content');
  site.pluginsDir = path.join(site.contentDir, 'plugins');
  try {
    let database;
    if (kind === 'debian' || kind === 'trixie') {
      prepareDebian(site);
      const db = await mariadb.start(path.join(dir, 'mariadb'));
      site.servers.push(db.server);
      database = { DB_NAME: db.database, DB_USER: db.user, DB_PASSWORD: db.password, DB_HOST: `localhost:${db.socket}`, DB_CHARSET: 'utf8mb4', DB_COLLATE: '' };
    } else {
      preparePlayground(site, build);
      database = { DB_NAME: 'wordpress', DB_USER: '', DB_PASSWORD: '', DB_HOST: '', DB_CHARSET: 'utf8', DB_COLLATE: '' };
    }
    writeConfig(site.root, { url: site.url, contentDir: site.contentDir, debugLog: site.debugLog, database });
    fs.mkdirSync(path.join(site.contentDir, 'mu-plugins'), { recursive: true });
    fs.writeFileSync(path.join(site.contentDir, 'mu-plugins', 'corvane-e2e-site.php'), MU_PLUGIN);
    const router = writeRouter(site);
    const php = startServer(`php server (${label})`, 'php', [
      '-d', 'upload_max_filesize=64M',
      '-d', 'post_max_size=64M',
      '-d', 'memory_limit=256M',
      '-d', 'display_errors=0',
      '-d', 'log_errors=1',
      '-d', `error_log=${site.debugLog}`,
      '-d', 'error_reporting=-1',
      '-S', `127.0.0.1:${port}`,
      '-t', site.root,
      router,
    ], { logFile: path.join(dir, 'php-server.log'), env: { ...process.env, PHP_CLI_SERVER_WORKERS: '4' } });
    site.servers.push(php);
    await Promise.race([
      php.failedToStart,
      waitUntil(php, 'answer on its port', async () => (await fetch(`${site.url}/wp-admin/install.php`)).status > 0, 30000),
    ]);
    await installSite(site);
    const versionFile = fs.readFileSync(path.join(site.root, 'wp-includes', 'version.php'), 'utf8');
    site.version = /\$wp_version = '([^']+)'/.exec(versionFile)[1];
    site.tinymceVersion = /\$tinymce_version = '([^']+)'/.exec(versionFile)[1];
    return site;
  } catch (error) {
    await stopSite(site);
    throw error;
  }
}

async function stopSite(site) {
  for (const server of site.servers.reverse()) await server.stop();
  site.servers = [];
}

// The PHP log's entries, without their time stamps.
function logEntries(site) {
  if (!fs.existsSync(site.debugLog)) return [];
  return fs.readFileSync(site.debugLog, 'utf8')
    .split(/\n(?=\[)/)
    .map((entry) => entry.replace(/^\[[^\]]*\]\s*/, '').trim())
    .filter(Boolean);
}

module.exports = { startSite, stopSite, logEntries, ADMIN };
