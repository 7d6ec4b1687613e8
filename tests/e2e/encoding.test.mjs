// Text in every script on every host: an SQLite file written by Python's sqlite3 module shows its
// UTF-8 text exactly, the in-page sort orders text alphabetically, then by accents, then lower
// case first, a Windows-1252 text file still shows its accented letters, and a request that is
// not UTF-8 is refused.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { click, column, columnNumber, readGrid } from './grid.mjs';
import { hostKinds } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-enc-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const cities = ['Zürich', 'Łódź', '東京', 'Smile 😀'];
const words = ['zebra', 'Äpfel', 'Banana', 'apple', 'Zürich', 'A', 'a'];

// Made the way any program makes one: Python's sqlite3 module, which stores UTF-8.
const db = path.join(work, 'unicode.db');
execFileSync('python3', ['-c', `
import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute("CREATE TABLE cities (Id INTEGER PRIMARY KEY, Name TEXT)")
con.executemany("INSERT INTO cities (Name) VALUES (?)", [(c,) for c in json.loads(sys.argv[2])])
con.execute("CREATE TABLE words (Id INTEGER PRIMARY KEY, Word TEXT)")
con.executemany("INSERT INTO words (Word) VALUES (?)", [(w,) for w in json.loads(sys.argv[3])])
con.commit()
`, db, JSON.stringify(cities), JSON.stringify(words)]);

// A tab-separated file as an older Windows program writes it: Windows-1252 bytes.
const tsv = path.join(work, 'legacy.txt');
fs.writeFileSync(tsv, Buffer.from('Stadt\tPreis\r\nZ\xfcrich\t\x80 5\r\nK\xf6ln\t\x80 7\r\n', 'latin1'));

// A group of tests against a host serving Options, started before them and stopped after them.
function served(kind, title, options, tests) {
  describe(title, () => {
    const served = {};
    before(async () => {
      served.host = await kind.start(work, options);
    });
    after(async () => {
      await served.host?.stop();
    });
    tests(served);
  });
}

// The in-page sort is the one under test: the whole-table sort is SQLite's own order.
const sqliteTable = (table) => ({
  source: db, serveArgs: ['--table', table, '--page-sort'], cgiSettings: { Table: table, GlobalSorting: 'false' },
});

for (const kind of hostKinds) {
  describe(kind.name, () => {
    let browser;
    let page;
    before(async () => {
      browser = await launchBrowser();
      page = browser.page;
    });
    after(async () => {
      await browser?.close();
    });

    served(kind, 'SQLite file from Python', sqliteTable('cities'), (served) => {
      test('shows every script exactly', async () => {
        const res = await fetch(served.host.url);
        assert.equal(res.headers.get('content-type'), 'text/html; charset=utf-8');
        await page.goto(served.host.url);
        assert.equal(await page.evaluate(() => document.characterSet), 'UTF-8');
        assert.deepEqual(column(await readGrid(page, 'Grid1'), 'Name'), cities);
      });

      test('a request that is not UTF-8 is refused', async () => {
        const res = await fetch(served.host.url, {
          method: 'POST',
          headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
          body: 'GName=Grid1&GPage=Z%FCrich',
        });
        assert.equal(res.status, 400);
        assert.match(await res.text(), /is not UTF-8 text/);
      });
    });

    served(kind, 'in-page sort', sqliteTable('words'), (served) => {
      test('orders text alphabetically, then by accents, then lower case first', async () => {
        await page.goto(served.host.url);
        const g = await readGrid(page, 'Grid1');
        assert.deepEqual(column(g, 'Word'), words);
        await click(page, 'Grid1', 'captions', `GSortASC_${columnNumber(g, 'Word')}`);
        assert.deepEqual(column(await readGrid(page, 'Grid1'), 'Word'), ['a', 'A', 'Äpfel', 'apple', 'Banana', 'zebra', 'Zürich']);
      });
    });

    served(kind, 'Windows-1252 text file', { source: tsv }, (served) => {
      test('shows its letters', async () => {
        await page.goto(served.host.url);
        const g = await readGrid(page, 'Grid1');
        assert.deepEqual(column(g, 'Stadt'), ['Zürich', 'Köln']);
        assert.deepEqual(column(g, 'Preis'), ['€ 5', '€ 7']);
      });
    });
  });
}
