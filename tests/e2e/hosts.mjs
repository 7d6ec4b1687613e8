// The three hosts the browser tests run against, each started on 127.0.0.1 with its own copy of
// the demo database: vxgrid-serve in the web-module and the script-host mode, and vxgrid.cgi
// under lighttpd. Each kind is { name, start(workDir, options) } and a started host is
// { name, url, db, stop(), log() } (the CGI's also has site, its directory). Options: { edit: true } turns the edit controls on;
// { source: FILE, serveArgs: [...], cgiSettings: { Name: value } } serves FILE (an SQLite file
// or a text file) alone instead of the demo database, with vxgrid-serve's extra arguments or the
// CGI program's extra settings.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, beforeEach } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchBrowser } from './browser.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const build = path.resolve(process.env.VXGRID_BUILD ?? path.join(repo, 'build'));

// Writes the demo database into Dir and returns its path.
export function makeDemoDb(dir) {
  const db = path.join(dir, 'demo.db');
  execFileSync(path.join(build, 'demo/vxgrid-demo-db'), [db]);
  return db;
}

// One value from the database, through the sqlite3 program.
export function sql(db, query) {
  return execFileSync('sqlite3', [db, query], { encoding: 'utf8' }).trim();
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForHttp(url, child, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (child.exitCode !== null) throw new Error(`${url}: the server exited with ${child.exitCode}`);
    try {
      const res = await fetch(url);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${url} did not answer within ${seconds} s`);
}

// Every server still running when the test process ends is killed, whatever ended it.
const running = new Set();
process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});

function stopper(child) {
  running.add(child);
  child.once('exit', () => running.delete(child));
  return () =>
    new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.once('exit', () => resolve());
      child.kill('SIGTERM');
    });
}

async function startServe(mode, workDir, options = {}) {
  const dir = fs.mkdtempSync(path.join(workDir, `serve-${mode}-`));
  const db = options.source ?? makeDemoDb(dir);
  const args = ['--mode', mode, '--port', '0'];
  if (!options.source) args.push('--table', 'customers', '--detail', 'orders:CustomerId=Id', '--pick', 'Status=statuses:Description:Code');
  if (options.edit) args.push('--edit');
  args.push(...(options.serveArgs ?? []));
  const child = spawn(path.join(build, 'hosts/serve/vxgrid-serve'), [...args, db], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const stop = stopper(child);
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`vxgrid-serve did not start: ${err}`)), 15000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/ at (http:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.once('exit', (code) => reject(new Error(`vxgrid-serve exited with ${code}: ${err}`)));
  }).catch(async (e) => {
    await stop();  // a server that failed to start is not left running
    throw e;
  });
  return { name: `vxgrid-serve --mode ${mode}`, url, db, stop, log: () => err };
}

async function startCgi(workDir, options = {}) {
  const site = fs.mkdtempSync(path.join(workDir, 'cgi-'));
  const port = await freePort();
  const env = { ...process.env, VXGRID_CGI_EDIT: options.edit ? 'true' : 'false' };
  const conf = execFileSync('bash', [path.join(repo, 'hosts/cgi/make-site.sh'), build, site, String(port)],
    { env, encoding: 'utf8' }).trim();
  if (options.source) {
    const settings = { Source: options.source, ImagesURL: '/img/', Edit: options.edit ? 'true' : 'false', ...options.cgiSettings };
    fs.writeFileSync(path.join(site, 'cgi-bin/vxgrid.cgi.ini'),
      `[Grid]\r\n${Object.entries(settings).map(([k, v]) => `${k}=${v}\r\n`).join('')}`);
  }
  const child = spawn('lighttpd', ['-D', '-f', conf], { stdio: ['ignore', 'ignore', 'pipe'] });
  const stop = stopper(child);
  const url = `http://127.0.0.1:${port}/cgi-bin/vxgrid.cgi`;
  try {
    await waitForHttp(url, child);
  } catch (e) {
    await stop();  // a server that failed to start is not left running
    throw e;
  }
  return {
    name: 'vxgrid.cgi under lighttpd',
    url,
    site,
    db: options.source ?? path.join(site, 'data/demo.db'),
    stop,
    log: () => fs.readFileSync(path.join(site, 'logs/error.log'), 'utf8'),
  };
}

const allHostKinds = [
  { name: 'vxgrid-serve --mode webmodule', start: (dir, o) => startServe('webmodule', dir, o) },
  { name: 'vxgrid-serve --mode asp', start: (dir, o) => startServe('asp', dir, o) },
  { name: 'vxgrid.cgi under lighttpd', start: (dir, o) => startCgi(dir, o) },
];

// VXGRID_E2E_HOSTS=asp (a part of a name) runs the tests on the matching hosts only.
export const hostKinds = allHostKinds.filter((k) => !process.env.VXGRID_E2E_HOSTS || k.name.includes(process.env.VXGRID_E2E_HOSTS));

// The hooks of a group of browser tests on one host: before them the host (started with Options)
// and Chromium, after them both stopped, and every test starting from a fresh visit of the host's
// page, since no state travels in a plain GET. Use(host, page) receives both once they exist.
// Options.browser goes to launchBrowser ({ javaScript: false }).
export function onHost(kind, workDir, options, use) {
  let host;
  let browser;
  before(async () => {
    host = await kind.start(workDir, options);
    browser = await launchBrowser(options.browser);
    use(host, browser.page);
  });
  after(async () => {
    await browser?.close();
    await host?.stop();
  });
  beforeEach(async () => {
    await browser.page.goto(host.url);
  });
}
