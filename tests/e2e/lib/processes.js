'use strict';
// Servers that the tests start. Each runs in its own process group, so that
// stopping it also stops whatever it started. Every one still running is
// stopped when the test process ends; should that process be killed outright
// (a test runner's time-out), a small watchdog beside each server stops it.
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');

const running = new Set();

function killGroup(child, signal) {
  try {
    process.kill(-child.pid, signal);
  } catch (error) {
    if (error.code !== 'ESRCH') throw error;
  }
}

function stopAllNow() {
  for (const child of running) killGroup(child, 'SIGKILL');
  running.clear();
}

process.on('exit', stopAllNow);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    stopAllNow();
    process.exit(128 + (signal === 'SIGINT' ? 2 : signal === 'SIGTERM' ? 15 : 1));
  });
}

// Starts a server; its output goes to logFile. Returns a handle whose stop()
// ends it (TERM, then KILL after a grace period) and resolves when it is gone.
function startServer(name, program, args, { logFile, env, cwd } = {}) {
  const out = fs.openSync(logFile, 'a');
  const child = spawn(program, args, { detached: true, stdio: ['ignore', out, out], env: env || process.env, cwd });
  fs.closeSync(out);
  running.add(child);
  const watchdog = spawn('sh', ['-c',
    'while kill -0 "$1" 2>/dev/null && kill -0 "-$2" 2>/dev/null; do sleep 1; done; kill -KILL "-$2" 2>/dev/null',
    'watchdog', String(process.pid), String(child.pid)], { detached: true, stdio: 'ignore' });
  watchdog.unref();
  let exited = false;
  const gone = new Promise((resolve) => {
    child.on('exit', (code, signal) => {
      exited = true;
      running.delete(child);
      resolve({ code, signal });
    });
  });
  const failedToStart = new Promise((_, reject) => {
    child.on('error', (error) => reject(new Error(`${name}: cannot start ${program}: ${error.message}`)));
  });
  return {
    name,
    child,
    logFile,
    hasExited: () => exited,
    failedToStart,
    async stop() {
      if (exited) return gone;
      killGroup(child, 'SIGTERM');
      const timer = setTimeout(() => killGroup(child, 'SIGKILL'), 10000);
      const result = await gone;
      clearTimeout(timer);
      return result;
    },
  };
}

// Waits until probe() resolves true, failing early when the server has exited.
async function waitUntil(server, what, probe, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (server.hasExited()) {
      throw new Error(`${server.name} exited before ${what}; its log:\n${tail(server.logFile)}`);
    }
    try {
      if (await probe()) return;
    } catch {
      // not ready yet
    }
    if (Date.now() > deadline) throw new Error(`${server.name}: no ${what} within ${timeoutMs / 1000} s; its log:\n${tail(server.logFile)}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

function tail(file, lines = 30) {
  try {
    return fs.readFileSync(file, 'utf8').split('\n').slice(-lines).join('\n');
  } catch {
    return '(no log)';
  }
}

// Runs a program to its end; throws with its output when it fails.
function run(program, args, options = {}) {
  try {
    return execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], ...options });
  } catch (error) {
    const output = `${error.stdout || ''}${error.stderr || ''}`.trim();
    throw new Error(`${program} ${args.join(' ')} failed (${error.status ?? error.message}):\n${output}`);
  }
}

module.exports = { startServer, waitUntil, run };
