'use strict';
// A private MariaDB server for one test site: its own data folder, reached
// through a unix socket only (no TCP port at all), gone when stopped.
const fs = require('node:fs');
const path = require('node:path');
const { startServer, waitUntil, run } = require('./processes');

const MARIADBD = '/usr/sbin/mariadbd';

async function start(dir) {
  if (!fs.existsSync(MARIADBD)) throw new Error(`${MARIADBD}: missing; mariadb-server is not installed (scripts/install-deps.sh installs it)`);
  const dataDir = path.join(dir, 'data');
  const socket = path.join(dir, 'mariadb.sock');
  // Its own temporary folder too: a bootstrap that shares /tmp with another
  // one has been seen to lose its temporary tables.
  const tmpDir = path.join(dir, 'tmp');
  fs.mkdirSync(tmpDir, { recursive: true });
  const asRoot = process.getuid() === 0;
  const user = asRoot ? ['--user=root'] : [];
  run('mariadb-install-db', ['--no-defaults', `--datadir=${dataDir}`, '--skip-test-db',
    '--auth-root-authentication-method=socket', `--tmpdir=${tmpDir}`, ...user]);
  const server = startServer('mariadbd', MARIADBD, [
    '--no-defaults',
    `--datadir=${dataDir}`,
    `--socket=${socket}`,
    `--tmpdir=${tmpDir}`,
    '--skip-networking',
    `--pid-file=${path.join(dir, 'mariadbd.pid')}`,
    '--innodb-buffer-pool-size=64M',
    '--innodb-log-file-size=16M',
    ...user,
  ], { logFile: path.join(dir, 'mariadbd.log') });
  const client = ['--no-defaults', `--socket=${socket}`, '-u', asRoot ? 'root' : process.env.USER || 'root'];
  await Promise.race([
    server.failedToStart,
    waitUntil(server, 'accept connections', async () => {
      run('mariadb', [...client, '-e', 'SELECT 1']);
      return true;
    }, 60000),
  ]);
  const database = 'wordpress';
  const dbUser = 'wordpress';
  const password = 'corvane-e2e';
  run('mariadb', [...client, '-e',
    `CREATE DATABASE ${database} CHARACTER SET utf8mb4;` +
    `CREATE USER '${dbUser}'@'localhost' IDENTIFIED BY '${password}';` +
    `GRANT ALL ON ${database}.* TO '${dbUser}'@'localhost';`]);
  return { server, socket, database, user: dbUser, password };
}

module.exports = { start };
