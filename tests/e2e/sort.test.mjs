// Sorting as users of other database front ends expect it, in Chromium on every host: by several
// columns (a sort arrow, then the "then by" button of another column), each key's priority in
// its caption, the order kept across pages and reproduced by the view's address; and the whole
// table's text in Unicode's order, not the bytes'.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { after, describe, test } from 'node:test';

import { click, column, columnNumber, readGrid } from './grid.mjs';
import { hostKinds, onHost, sql } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-sort-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const words = ['zebra', 'Äpfel', 'Banana', 'apple', 'Zürich', 'A', 'a'];
const wordsDb = path.join(work, 'words.db');
execFileSync('sqlite3', [wordsDb,
  'CREATE TABLE words (Id INTEGER PRIMARY KEY, Word TEXT);' +
  words.map((w) => `INSERT INTO words (Word) VALUES ('${w}');`).join('')]);

const ids = (state) => column(state, 'Id').map(Number);
const priorities = (state) => Object.fromEntries(state.captions.filter((c) => c.priority).map((c) => [c.text, c.priority]));

for (const kind of hostKinds) {
  describe(`${kind.name}: sorting by several columns`, () => {
    let host;
    let page;
    onHost(kind, work, {}, (h, p) => {
      host = h;
      page = p;
    });

    test('by City, then by CreditLimit descending: priorities shown, pages in order, the address reproduces the view', async () => {
      const start = await readGrid(page, 'Grid1');
      await click(page, 'Grid1', 'captions', `GSortASC_${columnNumber(start, 'City')}`);
      assert.deepEqual(priorities(await readGrid(page, 'Grid1')), {}, 'one key shows no priority');
      await click(page, 'Grid1', 'captions', `GSortThenDESC_${columnNumber(start, 'CreditLimit')}`);
      const order = 'ORDER BY City, CreditLimit DESC, Id';
      const expected = (n) => sql(host.db, `SELECT Id FROM customers ${order} LIMIT 40 OFFSET ${n}`).split('\n').map(Number);

      let g = await readGrid(page, 'Grid1');
      assert.deepEqual(priorities(g), { City: 1, CreditLimit: 2 });
      assert.ok(g.captions.find((c) => c.text === 'City').ascActive);
      assert.ok(g.captions.find((c) => c.text === 'CreditLimit').descActive);
      assert.deepEqual(ids(g), expected(0));
      // Pages 2 and 3 (seeking from the page's keys, ties of both keys inside a page) and back.
      for (const [button, from] of [['GNEXT', 40], ['GNEXT', 80], ['GPREVIOUS', 40]]) {
        await click(page, 'Grid1', 'toolbar', button);
        g = await readGrid(page, 'Grid1');
        assert.deepEqual(ids(g), expected(from), `after ${button} to ${from}`);
        assert.deepEqual(priorities(g), { City: 1, CreditLimit: 2 }, `after ${button}`);
      }
      const url = new URL(page.url());
      const sortFields = [...url.searchParams.keys()].filter((k) => k.startsWith('GSort') && k.endsWith('.x'));
      assert.deepEqual(sortFields, [`GSortASC_${columnNumber(g, 'City')}.x`, `GSortDESC_${columnNumber(g, 'CreditLimit')}.x`]);
      const other = await page.context().newPage();
      try {
        await other.goto(page.url());
        assert.deepEqual(await readGrid(other, 'Grid1'), g);
      } finally {
        await other.close();
      }
      // The arrow of CreditLimit sorts by it alone; the cross takes a key out.
      await click(page, 'Grid1', 'captions', `GSortThenASC_${columnNumber(g, 'Company')}`);
      assert.deepEqual(priorities(await readGrid(page, 'Grid1')), { City: 1, CreditLimit: 2, Company: 3 });
      await click(page, 'Grid1', 'captions', `GSortDROP_${columnNumber(g, 'City')}`);
      assert.deepEqual(priorities(await readGrid(page, 'Grid1')), { CreditLimit: 1, Company: 2 });
      await click(page, 'Grid1', 'captions', `GSortASC_${columnNumber(g, 'CreditLimit')}`);
      g = await readGrid(page, 'Grid1');
      assert.deepEqual(priorities(g), {});
      assert.deepEqual(ids(g), sql(host.db, 'SELECT Id FROM customers ORDER BY CreditLimit, Id LIMIT 40').split('\n').map(Number));
    });
  });

  describe(`${kind.name}: the whole table's text in Unicode's order`, () => {
    let page;
    onHost(kind, work, { source: wordsDb }, (h, p) => {
      page = p;
    });

    test('zebra, Äpfel, Banana, apple, Zürich, A, a sort as a, A, Äpfel, apple, Banana, zebra, Zürich', async () => {
      const c = columnNumber(await readGrid(page, 'Grid1'), 'Word');
      await click(page, 'Grid1', 'captions', `GSortASC_${c}`);
      assert.deepEqual(column(await readGrid(page, 'Grid1'), 'Word'), ['a', 'A', 'Äpfel', 'apple', 'Banana', 'zebra', 'Zürich']);
      await click(page, 'Grid1', 'captions', `GSortDESC_${c}`);
      assert.deepEqual(column(await readGrid(page, 'Grid1'), 'Word'), ['Zürich', 'zebra', 'Banana', 'apple', 'Äpfel', 'A', 'a']);
    });
  });
}
