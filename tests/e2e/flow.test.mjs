// An edit flow a user can trust, in Chromium on every host: an update, add or delete is done once
// whatever reload, Back and Forward do afterwards, the same add posted twice stores one record,
// a customer with orders cannot be deleted, an order added under a customer belongs to it, a
// refused edit keeps what was typed, and sorting starts at page 1 (numbers of a CSV file too).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click, column, columnNumber, readGrid, setToolbarValue } from './grid.mjs';
import { hostKinds, makeDemoDb, onHost, sql } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-flow-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

// The edit control Name of Grid's data form, marked for a locator.
async function control(page, grid, name) {
  const found = await page.evaluate(({ grid, name }) => {
    document.querySelectorAll('[data-e2e]').forEach((e) => e.removeAttribute('data-e2e'));
    const target = [...document.querySelectorAll('input, select, textarea')]
      .find((e) => e.name === name && e.form && e.form.name === `${grid}_TABLE`);
    if (!target) return false;
    target.setAttribute('data-e2e', 'control');
    return true;
  }, { grid, name });
  if (!found) throw new Error(`${grid} has no control ${name}`);
  return page.locator('[data-e2e="control"]');
}

const count = (db, table = 'customers') => Number(sql(db, `SELECT COUNT(*) FROM ${table}`));
const errorBox = (page) => page.evaluate(() => document.querySelector('textarea')?.value ?? '');

// Runs Step (a reload, Back or Forward) and returns the methods of the requests it sent.
async function methodsOf(page, step) {
  const methods = [];
  const seen = (r) => { if (r.isNavigationRequest()) methods.push(r.method()); };
  page.on('request', seen);
  await step();
  page.off('request', seen);
  return methods;
}

// Reload, Back and Forward each send no post, and Check holds after each.
async function revisit(page, check) {
  for (const [name, step] of [['reload', () => page.reload()], ['Back', () => page.goBack()],
    ['Forward', () => page.goForward()]]) {
    const methods = await methodsOf(page, step);
    assert.ok(!methods.includes('POST'), `${name} sent ${methods.join(', ')}`);
    check(name);
  }
}

for (const kind of hostKinds) {
  describe(`${kind.name}: edit flow`, () => {
    let host;
    let page;
    onHost(kind, work, { edit: true }, (h, p) => {
      host = h;
      page = p;
    });

    test('update, add and delete are done once, whatever reload, Back and Forward do', async () => {
      await (await control(page, 'Grid1', 'GCELL_0_2')).fill('Updated once');
      await click(page, 'Grid1', 'rows', 'GUPDATE');
      assert.match(await page.content(), /The changes were saved\./);
      await revisit(page, () => assert.equal(sql(host.db, 'SELECT Contact FROM customers WHERE Id = 1'), 'Updated once'));

      await page.goto(host.url);
      const before = count(host.db);
      await click(page, 'Grid1', 'rows', 'GADD');
      await (await control(page, 'Grid1', 'GCELL_-1_1')).fill('Added once');
      await click(page, 'Grid1', 'rows', 'GUPDATE');
      await revisit(page, (step) => assert.equal(count(host.db), before + 1, `after ${step}`));

      // The view after the add shows the new record as the current one: it is deleted.
      assert.equal(await (await control(page, 'Grid1', `GCELL_${before}_1`)).inputValue(), 'Added once');
      page.once('dialog', (d) => d.accept());
      await click(page, 'Grid1', 'rows', 'GDEL');
      assert.equal(count(host.db), before);
      await revisit(page, (step) => assert.equal(count(host.db), before, `after ${step}`));
    });

    test('the same add posted twice stores one record', async () => {
      const before = count(host.db);
      await click(page, 'Grid1', 'rows', 'GADD');
      await (await control(page, 'Grid1', 'GCELL_-1_1')).fill('Double click');
      // The form as it goes out, to be sent once more after the double click.
      const form = await page.evaluate(() => {
        const f = document.forms.Grid1_TABLE;
        return [...new FormData(f).entries(), ['GUPDATE.x', '1'], ['GUPDATE.y', '1']];
      });
      assert.ok(form.some(([name]) => name === 'GADDTOKEN'));
      const update = page.locator('input[name="GUPDATE"]:visible').first();
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), update.dblclick()]);
      await page.waitForLoadState('load');
      const status = await page.evaluate(async ({ url, form }) => (await fetch(url, {
        method: 'POST', body: new URLSearchParams(form), redirect: 'manual' })).status, { url: page.url(), form });
      assert.ok(status === 0 || status === 303, `the resent add was answered with ${status}`);
      assert.equal(count(host.db), before + 1);
      assert.equal(sql(host.db, "SELECT COUNT(*) FROM customers WHERE Company = 'Double click'"), '1');
    });

    test('a customer with orders cannot be deleted', async () => {
      const orders = count(host.db, 'orders');
      const customers = count(host.db);
      assert.notEqual(sql(host.db, 'SELECT COUNT(*) FROM orders WHERE CustomerId = 1'), '0');
      page.once('dialog', (d) => d.accept());
      await click(page, 'Grid1', 'rows', 'GDEL');
      assert.match(await errorBox(page), /The record is still referred to by other records/);
      assert.equal(count(host.db), customers);
      assert.equal(count(host.db, 'orders'), orders);
    });

    test('an order added under customer 3 belongs to customer 3', async () => {
      await click(page, 'Grid1', 'rows', 'GRecNo2');
      await click(page, 'Grid2', 'rows', 'GADD');
      const customerField = await page.evaluate(() =>
        [...document.forms.Grid2_TABLE.elements].some((e) => e.name === 'GCELL_-1_1'));
      assert.equal(customerField, false, 'the link field is shown, not typed');
      await (await control(page, 'Grid2', 'GCELL_-1_5')).fill('7');
      await click(page, 'Grid2', 'rows', 'GUPDATE');
      assert.equal(await errorBox(page), '');
      assert.equal(sql(host.db, 'SELECT CustomerId || \'/\' || Quantity FROM orders ORDER BY Id DESC LIMIT 1'), '3/7');
    });

    test('a stale edit keeps the typed value, and posting it again lands', async () => {
      sql(host.db, "UPDATE customers SET City = 'Theirs' WHERE Id = 1");
      await (await control(page, 'Grid1', 'GCELL_0_3')).fill('Mine');
      await click(page, 'Grid1', 'rows', 'GUPDATE');
      assert.equal(sql(host.db, 'SELECT City FROM customers WHERE Id = 1'), 'Theirs');
      assert.match(await errorBox(page), /Record 1 now holds: City "Theirs" \(yours: "Mine"\)/);
      assert.equal(await (await control(page, 'Grid1', 'GCELL_0_3')).inputValue(), 'Mine');
      await click(page, 'Grid1', 'rows', 'GUPDATE');
      assert.equal(await errorBox(page), '');
      assert.equal(sql(host.db, 'SELECT City FROM customers WHERE Id = 1'), 'Mine');
    });
  });

  describe(`${kind.name}: foreign keys not enforced`, () => {
    let host;
    let page;
    const dir = fs.mkdtempSync(path.join(work, 'nofk-'));
    onHost(kind, work, {
      edit: true, source: makeDemoDb(dir), serveArgs: ['--table', 'customers', '--no-foreign-keys'],
      cgiSettings: { Table: 'customers', ForeignKeys: 'false' },
    }, (h, p) => {
      host = h;
      page = p;
    });

    test('a customer with orders is deleted', async () => {
      const customers = count(host.db);
      page.once('dialog', (d) => d.accept());
      await click(page, 'Grid1', 'rows', 'GDEL');
      assert.equal(count(host.db), customers - 1);
    });
  });

  describe(`${kind.name}: sorting`, () => {
    let host;
    let page;
    const csv = path.join(fs.mkdtempSync(path.join(work, 'csv-')), 'amounts.csv');
    fs.writeFileSync(csv, 'Name,Amount\r\na,779115\r\nb,670642\r\nc,421878\r\nd,13960000\r\ne,131136\r\n');
    onHost(kind, work, {}, (h, p) => {
      host = h;
      page = p;
    });

    test('a sort from page 5 shows page 1', async () => {
      await setToolbarValue(page, 'Grid1', 'GPage', 5);
      await click(page, 'Grid1', 'toolbar', 'GOK');
      assert.equal((await readGrid(page, 'Grid1')).page, '5');
      await click(page, 'Grid1', 'captions', `GSortDESC_${columnNumber(await readGrid(page, 'Grid1'), 'Id')}`);
      const g = await readGrid(page, 'Grid1');
      assert.equal(g.page, '1');
      assert.equal(column(g, 'Id')[0], sql(host.db, 'SELECT MAX(Id) FROM customers'));
    });

    describe('a CSV file', () => {
      let csvHost;
      let csvPage;
      onHost(kind, work, { source: csv }, (h, p) => {
        csvHost = h;
        csvPage = p;
      });

      test('its numbers sort as numbers', async () => {
        assert.ok(csvHost);
        await click(csvPage, 'Grid1', 'captions', `GSortASC_${columnNumber(await readGrid(csvPage, 'Grid1'), 'Amount')}`);
        assert.deepEqual(column(await readGrid(csvPage, 'Grid1'), 'Amount'),
          ['131136', '421878', '670642', '779115', '13960000']);
      });
    });
  });
}
