// Filters and search as a user meets them, in Chromium on every host, over a table of 100,000
// people: a typed filter shows only its records with the right page count, its address shows the
// same view again, the search finds a text in any column, and the sum row of a filtered table is
// the database's total of the filtered records.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click, column, columnNumber, readGrid } from './grid.mjs';
import { hostKinds, onHost, sql } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-filter-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

// people: 100,000 records; every seventh lives in Zürich, one note says Kassandra.
const db = path.join(work, 'people.db');
execFileSync('sqlite3', [db, `
  CREATE TABLE people (Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, Amount REAL, Note TEXT);
  WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100000)
  INSERT INTO people (Name, City, Amount, Note)
    SELECT 'Person ' || i, CASE i % 7 WHEN 0 THEN 'Zürich' WHEN 1 THEN 'Bern' WHEN 2 THEN 'Genève' ELSE 'Basel' END,
           (i % 97) * 1.25, CASE WHEN i = 31337 THEN 'met Kassandra at the lake' ELSE '' END FROM c;`]);

// Types Text into the filter box of column Col (or the search box) and presses Enter.
async function filter(page, name, text) {
  const box = page.locator(`input[type="text"][name="${name}"]`);
  await box.fill(text);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), box.press('Enter')]);
}

for (const kind of hostKinds) {
  describe(`${kind.name}: filters`, () => {
    let page;
    onHost(kind, work, { source: db, serveArgs: ['--table', 'people'], cgiSettings: { Table: 'people' } }, (h, p) => {
      page = p;
    });

    test('the filter Zürich shows only those records, counts their pages, and its address shows it again', async () => {
      const city = columnNumber(await readGrid(page, 'Grid1'), 'City');
      await filter(page, `GFilter_${city}`, 'Zürich');
      const g = await readGrid(page, 'Grid1');
      const count = Number(sql(db, "SELECT COUNT(*) FROM people WHERE City = 'Zürich'"));
      assert.equal(g.pages, Math.ceil(count / g.rowsPerPage));
      assert.equal(g.rows.length, g.rowsPerPage);
      assert.ok(column(g, 'City').every((c) => c === 'Zürich'), column(g, 'City').join(','));
      // Paging keeps the filter; the address of the view shows the same rows in a fresh visit.
      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      const second = await readGrid(page, 'Grid1');
      assert.equal(second.page, '2');
      assert.ok(column(second, 'City').every((c) => c === 'Zürich'));
      assert.equal(column(second, 'Id')[0], String(7 * (g.rowsPerPage + 1)));
      const address = page.url();
      assert.match(address, /GFilter_\d+=Z%C3%BCrich/);
      await page.goto('about:blank');
      await page.goto(address);
      assert.deepEqual(await readGrid(page, 'Grid1'), second);
      assert.equal(await page.locator(`input[type="text"][name="GFilter_${city}"]`).inputValue(), 'Zürich');
    });

    test('the search finds a text in any column', async () => {
      await filter(page, 'GSearch', 'KASSANDRA');
      let g = await readGrid(page, 'Grid1');
      assert.deepEqual(column(g, 'Id'), ['31337']);
      assert.equal(g.pages, 1);
      await filter(page, 'GSearch', 'person 99999');
      g = await readGrid(page, 'Grid1');
      assert.deepEqual(column(g, 'Name'), ['Person 99999']);
      // Clear shows every record again.
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.locator('input[name="GFILTEROFF"]').click()]);
      g = await readGrid(page, 'Grid1');
      assert.equal(g.pages, Math.ceil(100000 / g.rowsPerPage));
      assert.equal(await page.locator('input[type="text"][name="GSearch"]').inputValue(), '');
    });

    test('the sum row of a filtered table is the database total of the filtered records', async () => {
      const amount = columnNumber(await readGrid(page, 'Grid1'), 'Amount');
      await filter(page, `GFilter_${amount}`, '>=100');
      const city = columnNumber(await readGrid(page, 'Grid1'), 'City');
      await filter(page, `GFilter_${city}`, 'ZURICH');
      await click(page, 'Grid1', 'toolbar', 'GSUM');
      const g = await readGrid(page, 'Grid1');
      const last = g.rows[g.rows.length - 1];
      const i = g.captions.findIndex((c) => c.text === 'Amount');
      const total = Number(sql(db, "SELECT TOTAL(Amount) FROM people WHERE City = 'Zürich' AND Amount >= 100"));
      assert.ok(total > 0);
      assert.match(last[0], /Total/);
      assert.ok(Math.abs(Number(last[i].replace(',', '.')) - total) < 1e-6 * total, `${last[i]} against ${total}`);
      assert.equal(last[g.captions.findIndex((c) => c.text === 'Id')], '', 'the key column is not summed');
    });
  });
}
