// What the drivers of the browsers share: a guard against a hang, finding a program on PATH; and for
// those other than Chromium, loopback ports, a line a process writes, and stopping a process group by
// its id.
import { execFileSync, spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createServer, connect } from 'node:net';

export const kGuardMs = 60_000;

export function withGuard(promise, what, ms = kGuardMs) {
  let timer;
  const guard = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing after ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, guard]).finally(() => clearTimeout(timer));
}

// The program `name` as PATH finds it, or the one the environment variable `variable` names; null when
// there is none.
export function findProgram(name, variable) {
  if (variable && process.env[variable]) {
    const named = process.env[variable];
    try {
      accessSync(named, constants.X_OK);
    } catch {
      throw new Error(`${variable} names ${named}, which is no program that can be run.`);
    }
    return named;
  }
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
}

// A loopback port nobody listened on a moment ago: the kernel picks it and it is let go at once.
export function freeLoopbackPort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Resolves once something accepts connections on 127.0.0.1:`port`, or rejects when `exited` settles
// first. Each refused attempt is answered at once by the kernel, so the retries wait on the program,
// not on a clock.
export function whenListening(port, exited, what) {
  let gone = false;
  exited.then(() => { gone = true; });
  const attempt = (resolve, reject) => {
    if (gone) {
      reject(new Error(`${what} ended before it listened on port ${port}`));
      return;
    }
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); resolve(); });
    socket.once('error', () => { socket.destroy(); setTimeout(() => attempt(resolve, reject), 20); });
  };
  return withGuard(new Promise(attempt), `${what} listening on port ${port}`);
}

// The first match of `pattern` in what `stream` writes, or a rejection when the process ends first.
export function firstMatch(stream, pattern, exited, what) {
  let text = '';
  let onData;
  const seen = new Promise((resolve, reject) => {
    onData = (data) => {
      text = (text + data).slice(-8000);
      const match = pattern.exec(text);
      if (match) resolve(match);
    };
    stream.on('data', onData);
    exited.then(() => reject(new Error(`${what} ended before it was ready. Its last words: ${text}`)));
  });
  return withGuard(seen, what).finally(() => stream.off('data', onData));
}

// The groups started and not stopped yet, and the temporary folders not removed yet. A test that ends
// without closing its browser (an uncaught error, an interrupt) still stops and removes them: a group
// of its own outlives Node otherwise.
const live = new Set();
const folders = new Set();
const cleanUp = () => {
  for (const pid of live) {
    try {
      process.kill(-pid, 'SIGKILL');
    } catch {
      // Gone already.
    }
  }
  live.clear();
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  folders.clear();
};
process.once('exit', cleanUp);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => {
    cleanUp();
    process.kill(process.pid, signal);
  });
}

// A new folder under the system's temporary folder, its name starting with `prefix`, and the function
// that removes it.
export function temporaryFolder(prefix) {
  const folder = mkdtempSync(join(tmpdir(), prefix));
  folders.add(folder);
  return {
    folder,
    remove() {
      rmSync(folder, { recursive: true, force: true });
      folders.delete(folder);
    },
  };
}

// Starts `program` as the leader of a process group of its own, so that it and every process it
// starts (content processes, helpers) are stopped together by the group's id.
export function spawnGroup(program, args, options) {
  const child = spawn(program, args, { ...options, detached: true });
  const exited = new Promise((resolve) => {
    child.once('exit', resolve);
    child.once('error', (error) => {
      child.spawnError = error;
      resolve();
    });
  });
  if (child.pid !== undefined) live.add(child.pid);
  return { child, exited };
}

// Stops the group of `child`: a SIGTERM and, when it has not ended within the guard, a SIGKILL; then a
// SIGKILL for any member left behind by its leader.
export async function stopGroup({ child, exited }, ms = 10_000) {
  const signal = (name) => {
    try {
      process.kill(-child.pid, name);
    } catch {
      // The group has no member left.
    }
  };
  if (child.exitCode === null && child.signalCode === null) {
    signal('SIGTERM');
    try {
      await withGuard(exited, 'stopping a browser', ms);
    } catch {
      signal('SIGKILL');
      await exited;
    }
  }
  signal('SIGKILL');
  live.delete(child.pid);
}
