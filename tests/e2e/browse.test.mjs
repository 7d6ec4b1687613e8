// Browsing the demo grid in Chromium on every host: paging, the page box, rows per page,
// sorting, column selection, the current record, sum and average, and the detail grid that
// follows the master's current record. Editing scenarios go in a file of their own beside this
// one, on the same hosts (hostKinds with { edit: true }).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click, column, columnNumber, readGrid, setToolbarValue } from './grid.mjs';
import { build, hostKinds, onHost, sql } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const ids = (state) => column(state, 'Id').map(Number);
const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

for (const kind of hostKinds) {
  describe(kind.name, () => {
    let host;
    let page;
    onHost(kind, work, {}, (h, p) => {
      host = h;
      page = p;
    });

    test('first, next, previous and last page', async () => {
      let g = await readGrid(page, 'Grid1');
      assert.deepEqual(ids(g), range(1, 40));
      assert.equal(g.pages, 10);
      assert.equal(g.page, '1');

      const steps = [
        ['GNEXT', 41, '2'],
        ['GNEXT', 81, '3'],
        ['GPREVIOUS', 41, '2'],
        ['GLAST', 361, '10'],
        ['GFIRST', 1, '1'],
      ];
      for (const [button, first, pageNo] of steps) {
        await click(page, 'Grid1', 'toolbar', button);
        g = await readGrid(page, 'Grid1');
        assert.deepEqual(ids(g), range(first, first + 39), `after ${button}`);
        assert.equal(g.page, pageNo, `page box after ${button}`);
      }
    });

    test('page box and rows per page', async () => {
      await setToolbarValue(page, 'Grid1', 'GPage', 4);
      await click(page, 'Grid1', 'toolbar', 'GOK');
      let g = await readGrid(page, 'Grid1');
      assert.deepEqual(ids(g), range(121, 160));
      // The go button makes the page's first record current.
      assert.equal(g.current, 0);

      await setToolbarValue(page, 'Grid1', 'GRPP', 15);
      await click(page, 'Grid1', 'toolbar', 'GOK');
      g = await readGrid(page, 'Grid1');
      assert.equal(g.rowsPerPage, 15);
      assert.equal(g.pages, 27);
      assert.deepEqual(ids(g), range(46, 60));
      assert.deepEqual(column(g, 'No:').map(Number), range(46, 60));

      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      assert.deepEqual(ids(await readGrid(page, 'Grid1')), range(61, 75));

      // 400 records at 15 a page: the last page holds 10.
      await click(page, 'Grid1', 'toolbar', 'GLAST');
      g = await readGrid(page, 'Grid1');
      assert.deepEqual(ids(g), range(391, 400));
      assert.equal(g.page, '27');
    });

    test('sort ascending, descending and clear', async () => {
      const c = columnNumber(await readGrid(page, 'Grid1'), 'Company');
      const byCompany = (order) => sql(host.db, `SELECT Company FROM customers ORDER BY Company ${order} LIMIT 40`).split('\n');

      await click(page, 'Grid1', 'captions', `GSortASC_${c}`);
      let g = await readGrid(page, 'Grid1');
      assert.deepEqual(column(g, 'Company'), byCompany('ASC'));
      assert.ok(g.captions.find((x) => x.col === c).ascActive, 'the active button shows the ascending state');

      await click(page, 'Grid1', 'captions', `GSortDESC_${c}`);
      g = await readGrid(page, 'Grid1');
      assert.deepEqual(column(g, 'Company').slice(0, 5), byCompany('DESC').slice(0, 5));
      assert.ok(g.captions.find((x) => x.col === c).descActive);

      await click(page, 'Grid1', 'captions', 'GSORTOFF');
      g = await readGrid(page, 'Grid1');
      assert.deepEqual(ids(g).slice(0, 3), [1, 2, 3]);
      assert.ok(!g.captions.some((x) => x.ascActive || x.descActive));
    });

    test('column selection', async () => {
      const all = (await readGrid(page, 'Grid1')).captions.map((x) => x.text);
      assert.ok(all.includes('City') && all.includes('Notes'));

      await click(page, 'Grid1', 'captions', 'GCHECKON');
      // Untick City and Notes, then show the ticked columns only.
      for (const name of ['City', 'Notes']) {
        const col = columnNumber(await readGrid(page, 'Grid1'), name);
        await page.evaluate((col) => {
          const box = [...document.forms.Grid1_SELECTORS.elements].find((e) => e.type === 'checkbox' && e.value === String(col));
          box.setAttribute('data-e2e', 'box');
        }, col);
        await page.locator('[data-e2e="box"]').uncheck();
        await page.locator('[data-e2e="box"]').evaluate((e) => e.removeAttribute('data-e2e'));
      }
      await click(page, 'Grid1', 'captions', 'GCHECKDO');
      let shown = (await readGrid(page, 'Grid1')).captions.map((x) => x.text);
      assert.deepEqual(shown, all.filter((x) => x !== 'City' && x !== 'Notes'));

      // The selection survives paging.
      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      const g = await readGrid(page, 'Grid1');
      assert.deepEqual(g.captions.map((x) => x.text), shown);
      assert.equal(g.rows[0].length, shown.length);

      await click(page, 'Grid1', 'captions', 'GCHECKOFF');
      shown = (await readGrid(page, 'Grid1')).captions.map((x) => x.text);
      assert.deepEqual(shown, all);
    });

    test('current record and the detail grid that follows it', async () => {
      const detailIds = (g) => column(g, 'CustomerId').map(Number);
      const orders = (id) => Number(sql(host.db, `SELECT COUNT(*) FROM orders WHERE CustomerId = ${id}`));

      let master = await readGrid(page, 'Grid1');
      let detail = await readGrid(page, 'Grid2');
      assert.equal(master.current, 0);
      assert.equal(detail.rows.length, Math.min(10, orders(1)));
      assert.ok(detailIds(detail).every((id) => id === 1));

      await click(page, 'Grid1', 'rows', 'GRecNo5');
      master = await readGrid(page, 'Grid1');
      detail = await readGrid(page, 'Grid2');
      assert.equal(master.current, 5);
      assert.equal(detail.rows.length, Math.min(10, orders(6)));
      assert.ok(detailIds(detail).every((id) => id === 6), `detail shows ${detailIds(detail)}`);

      // Paging moves the current record to the new page's first record, and the detail with it.
      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      master = await readGrid(page, 'Grid1');
      detail = await readGrid(page, 'Grid2');
      assert.equal(master.current, 0);
      assert.equal(detail.rows.length, Math.min(10, orders(41)));
      assert.ok(detailIds(detail).every((id) => id === 41));
    });

    // The totals are compared as the text the page shows. The hosts add up the whole table (the
    // key column left out): every credit limit (CURRENCY) and discount (REAL) is 0 but those of
    // the last page's 361..363, 1234567.75 and -0.5, and 0.1, 0.2 and -0.05.
    test('sum and average rows', async () => {
      // The demo's own amounts come back afterwards (the screenshot below shows them).
      sql(host.db, 'CREATE TABLE kept_amounts AS SELECT Id, CreditLimit, Discount FROM customers');
      try {
        await sumAndAverage();
      } finally {
        sql(host.db, `UPDATE customers SET
          CreditLimit = (SELECT CreditLimit FROM kept_amounts k WHERE k.Id = customers.Id),
          Discount = (SELECT Discount FROM kept_amounts k WHERE k.Id = customers.Id);
          DROP TABLE kept_amounts;`);
      }
    });

    const sumAndAverage = async () => {
      sql(host.db, `UPDATE customers SET CreditLimit = 0, Discount = 0;
        UPDATE customers SET CreditLimit = 1234567.75, Discount = 0.1 WHERE Id = 361;
        UPDATE customers SET CreditLimit = -0.5, Discount = 0.2 WHERE Id = 362;
        UPDATE customers SET Discount = -0.05 WHERE Id = 363;`);
      const count = Number(sql(host.db, 'SELECT COUNT(*) FROM customers'));
      await click(page, 'Grid1', 'toolbar', 'GLAST');
      await click(page, 'Grid1', 'toolbar', 'GSUM');
      let g = await readGrid(page, 'Grid1');
      assert.equal(g.rows.length, 41);
      assert.equal(g.rows[40][0], 'Total:');
      const last = (caption) => column(g, caption)[40];
      assert.deepEqual([last('Id'), last('CreditLimit'), last('Discount')], ['', '1234567.25', '0.25']);

      await click(page, 'Grid1', 'toolbar', 'GSA');
      g = await readGrid(page, 'Grid1');
      assert.equal(g.rows[40][0], 'Average of all:');
      // The hosts show a currency at two decimals (ReadableValues), the average of all too.
      assert.equal(last('Id'), '');
      assert.ok(Math.abs(Number(last('CreditLimit')) - 1234567.25 / count) <= 0.005, last('CreditLimit'));
      assert.equal(Number(last('Discount')), 0.25 / count);

      // The calculated row lasts one request.
      await click(page, 'Grid1', 'toolbar', 'GFIRST');
      assert.equal((await readGrid(page, 'Grid1')).rows.length, 40);
    };

    if (kind.name.endsWith('webmodule')) {
      test('screenshot of the demo page', async () => {
        await setToolbarValue(page, 'Grid1', 'GRPP', 12);
        await click(page, 'Grid1', 'toolbar', 'GOK');
        await click(page, 'Grid1', 'rows', 'GRecNo2');
        // Under the build directory; scripts/update-screenshot.sh copies it into docs/ on purpose.
        const file = path.join(build, 'e2e/screenshot.png');
        fs.mkdirSync(path.dirname(file), { recursive: true });
        await page.screenshot({ path: file, fullPage: true });
        assert.ok(fs.statSync(file).size > 10000);
        // The same view on a phone (its address holds it).
        const phone = path.join(build, 'e2e/screenshot-phone.png');
        await page.setViewportSize({ width: 390, height: 844 });
        try {
          await page.goto(page.url().split('#')[0]);
          await page.screenshot({ path: phone });
        } finally {
          await page.setViewportSize({ width: 1400, height: 1000 });
        }
        assert.ok(fs.statSync(phone).size > 10000);
      });
    }
  });
}
