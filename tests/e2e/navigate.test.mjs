// Navigation as a user expects it, in Chromium on every host: the sort survives paging and the
// calculation buttons, every view has an address (the address bar shows it, Back and reload show
// it again without a resubmission prompt, a copied address shows the same view), and a page box
// that lists only some pages still reaches every page by a typed number.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click, column, columnNumber, readGrid, setToolbarValue } from './grid.mjs';
import { hostKinds, onHost, sql } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-nav-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const ids = (state) => column(state, 'Id').map(Number);
const down = (from, to) => Array.from({ length: from - to + 1 }, (_, i) => from - i);

for (const kind of hostKinds) {
  describe(`${kind.name}: navigation`, () => {
    let host;
    let page;
    onHost(kind, work, {}, (h, p) => {
      host = h;
      page = p;
    });

    // Sorts the customers by Id, highest first.
    async function sortByIdDescending() {
      const c = columnNumber(await readGrid(page, 'Grid1'), 'Id');
      await click(page, 'Grid1', 'captions', `GSortDESC_${c}`);
      return c;
    }

    test('sort, then Next, Last and GO keep the order and the sort glyph', async () => {
      const c = await sortByIdDescending();
      assert.deepEqual(ids(await readGrid(page, 'Grid1')), down(400, 361));
      const steps = [
        ['GNEXT', down(360, 321), '2'],
        ['GLAST', down(40, 1), '10'],
        ['GOK', down(40, 1), '10'],
      ];
      for (const [button, expected, pageNo] of steps) {
        await click(page, 'Grid1', 'toolbar', button);
        const g = await readGrid(page, 'Grid1');
        assert.deepEqual(ids(g), expected, `after ${button}`);
        assert.equal(g.page, pageNo);
        assert.ok(g.captions.find((x) => x.col === c).descActive, `the descending glyph after ${button}`);
      }
    });

    test('sort, choose a record, then the sum row: the same record and its orders stay', async () => {
      await sortByIdDescending();
      await click(page, 'Grid1', 'rows', 'GRecNo5');
      const orders = (g) => column(g, 'CustomerId').map(Number);
      const count = Number(sql(host.db, 'SELECT COUNT(*) FROM orders WHERE CustomerId = 395'));
      for (const button of [null, 'GSUM', 'GSA']) {
        if (button) await click(page, 'Grid1', 'toolbar', button);
        const master = await readGrid(page, 'Grid1');
        const detail = await readGrid(page, 'Grid2');
        assert.equal(master.current, 5, `current row after ${button}`);
        assert.equal(ids(master)[5], 395, `current record after ${button}`);
        assert.equal(detail.rows.length, Math.min(10, count));
        assert.ok(orders(detail).every((id) => id === 395), `orders of ${orders(detail)} after ${button}`);
      }
    });

    test('Next, Next, Back shows page 2 again, without a resubmission prompt', async () => {
      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      const second = page.url();
      assert.match(second, /[?&]GNEXT\.x=/, 'the address bar shows the view');
      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      assert.equal((await readGrid(page, 'Grid1')).page, '3');
      await page.goBack({ waitUntil: 'load' });
      assert.equal(page.url(), second);
      const g = await readGrid(page, 'Grid1');
      assert.equal(g.page, '2', `Back shows: ${(await page.content()).slice(0, 200)}`);
      assert.deepEqual(ids(g), down(80, 41).reverse());
      await page.goForward({ waitUntil: 'load' });
      assert.equal((await readGrid(page, 'Grid1')).page, '3');
    });

    test('a copied address opened in a new page shows the same view', async () => {
      await sortByIdDescending();
      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      await click(page, 'Grid1', 'rows', 'GRecNo43');
      await click(page, 'Grid2', 'toolbar', 'GSUM');
      const views = async (p) => [await readGrid(p, 'Grid1'), await readGrid(p, 'Grid2')];
      const here = await views(page);
      assert.equal(ids(here[0])[here[0].current], 357);
      const other = await page.context().newPage();
      try {
        await other.goto(page.url());
        assert.deepEqual(await views(other), here);
      } finally {
        await other.close();
      }
    });

    test('reload shows the same view and repeats no action', async () => {
      await click(page, 'Grid1', 'toolbar', 'GNEXT');
      await click(page, 'Grid1', 'toolbar', 'GSUM');
      const before = await readGrid(page, 'Grid1');
      assert.equal(before.rows.length, 41);
      for (let i = 0; i < 2; i++) {
        await page.reload({ waitUntil: 'load' });
        assert.deepEqual(await readGrid(page, 'Grid1'), before);
      }
    });

    test('a page the page box does not list is reached by typing its number', async () => {
      await setToolbarValue(page, 'Grid1', 'GRPP', 1);
      await click(page, 'Grid1', 'toolbar', 'GOK');
      const g = await readGrid(page, 'Grid1');
      assert.equal(g.pages, 400);
      // The master's top toolbar comes first in the page (its controls are not inside the form
      // element, which the table closes at once).
      const listed = await page.evaluate(() => document.querySelector('select[name="GPage"]').options.length);
      assert.ok(listed <= 50, `${listed} pages listed`);
      const typed = page.locator('input[type="text"][name="GPage"]').first();
      await typed.fill('237');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), typed.press('Enter')]);
      const shown = await readGrid(page, 'Grid1');
      assert.equal(shown.page, '237');
      assert.deepEqual(ids(shown), [237]);
    });
  });
}
