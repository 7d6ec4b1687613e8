// Editing the demo grid in Chromium on every host: a value with markup characters and a
// non-ASCII letter saved and shown exactly after a reload, Enter saving the row, a record added
// and deleted after the confirmation, and a post from a page of another origin refused.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click, readGrid } from './grid.mjs';
import { hostKinds, onHost, sql } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-edit-'));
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

const count = (db) => Number(sql(db, 'SELECT COUNT(*) FROM customers'));

for (const kind of hostKinds) {
  describe(`${kind.name} editing`, () => {
    let host;
    let page;
    onHost(kind, work, { edit: true }, (h, p) => {
      host = h;
      page = p;
    });

    test('a value with markup characters and a non-ASCII letter is saved exactly', async () => {
      const value = 'Müller "<b>&amp;</b>" & Söhne';
      await (await control(page, 'Grid1', 'GCELL_0_1')).fill(value);
      await click(page, 'Grid1', 'rows', 'GUPDATE');
      await page.goto(host.url);
      assert.equal(await (await control(page, 'Grid1', 'GCELL_0_1')).inputValue(), value);
      assert.equal((await readGrid(page, 'Grid1')).current, 0);
    });

    test('Enter in an edit control saves the row', async () => {
      const field = await control(page, 'Grid1', 'GCELL_0_2');
      await field.fill('Entered Contact');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), field.press('Enter')]);
      assert.equal(sql(host.db, 'SELECT Contact FROM customers WHERE Id = 1'), 'Entered Contact');
      assert.equal(await (await control(page, 'Grid1', 'GCELL_0_2')).inputValue(), 'Entered Contact');
    });

    test('add a record, then delete it after the confirmation', async () => {
      const before = count(host.db);
      await click(page, 'Grid1', 'rows', 'GADD');
      await (await control(page, 'Grid1', 'GCELL_-1_1')).fill('Added by the browser');
      await click(page, 'Grid1', 'rows', 'GUPDATE');
      assert.equal(count(host.db), before + 1);
      // The page moved to the new record, which is current.
      assert.equal(await (await control(page, 'Grid1', `GCELL_${before}_1`)).inputValue(), 'Added by the browser');

      let asked = '';
      page.once('dialog', (d) => { asked = d.message(); d.accept(); });
      await click(page, 'Grid1', 'rows', 'GDEL');
      assert.notEqual(asked, '');
      assert.equal(count(host.db), before);
      assert.equal(sql(host.db, "SELECT COUNT(*) FROM customers WHERE Company = 'Added by the browser'"), '0');
    });

    test('a post from a page of another origin gets 403 and changes nothing', async () => {
      const before = sql(host.db, 'SELECT Company FROM customers WHERE Id = 1');
      // The same server under another name is another origin to the browser.
      const other = host.url.replace('127.0.0.1', 'localhost');
      await page.goto(other);
      const [response] = await Promise.all([
        page.waitForNavigation({ waitUntil: 'load' }),
        page.evaluate((target) => {
          const form = document.createElement('form');
          form.method = 'POST';
          form.action = target;
          for (const [name, value] of [['GName', 'Grid1'], ['GCELL_0_1', 'Forged'], ['GUPDATE.x', '1'], ['GUPDATE.y', '1']]) {
            const input = document.createElement('input');
            input.type = 'hidden';
            input.name = name;
            input.value = value;
            form.appendChild(input);
          }
          document.body.appendChild(form);
          form.submit();
        }, host.url),
      ]);
      assert.equal(response.status(), 403);
      assert.equal(sql(host.db, 'SELECT Company FROM customers WHERE Id = 1'), before);
    });
  });
}
