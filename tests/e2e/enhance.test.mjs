// The page's script on every host, in Chromium: the page box and the rows field apply on change,
// j and k move the current record, Enter moves into its first edit control; and with scripts
// off the same actions still work through their buttons.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click, column, readGrid, setToolbarValue, toolbarField } from './grid.mjs';
import { hostKinds, onHost } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-enhance-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const ids = (state) => column(state, 'Id').map(Number);

// Key pressed with nothing focused; waits for the page it leads to when Navigates.
async function pressKey(page, key, navigates = true) {
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  if (navigates) await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press(key)]);
  else await page.keyboard.press(key);
}

for (const kind of hostKinds) {
  describe(`${kind.name}: the page script`, () => {
    let page;
    onHost(kind, work, {}, (h, p) => {
      page = p;
    });

    test('the page box and the rows field apply on change, without GO', async () => {
      const box = await toolbarField(page, 'Grid1', 'GPage');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), box.selectOption('3')]);
      let g = await readGrid(page, 'Grid1');
      assert.equal(g.page, '3');
      assert.deepEqual(ids(g).slice(0, 2), [81, 82]);
      assert.equal(g.current, 0, 'the page\'s first record is current, as after GO');

      // A typed number applies when the field is left.
      const rows = await toolbarField(page, 'Grid1', 'GRPP');
      await rows.fill('15');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), rows.press('Tab')]);
      g = await readGrid(page, 'Grid1');
      assert.equal(g.rowsPerPage, 15);
      assert.equal(g.pages, 27);
    });

    test('j and k move the current record; keys typed into a field stay there', async () => {
      assert.equal((await readGrid(page, 'Grid1')).current, 0);
      for (const [key, current] of [['j', 1], ['j', 2], ['k', 1]]) {
        await pressKey(page, key);
        assert.equal((await readGrid(page, 'Grid1')).current, current, `after ${key}`);
      }
      // k on the first row goes nowhere.
      await pressKey(page, 'k');
      await pressKey(page, 'k', false);
      assert.equal((await readGrid(page, 'Grid1')).current, 0);
      // A j typed into the rows field is a letter of the field.
      const rows = await toolbarField(page, 'Grid1', 'GRPP');
      await rows.focus();
      await page.keyboard.press('j');
      assert.equal((await readGrid(page, 'Grid1')).current, 0);
    });
  });

  describe(`${kind.name}: Enter edits the current record`, () => {
    let page;
    onHost(kind, work, { edit: true }, (h, p) => {
      page = p;
    });

    test('j, then Enter moves into the new current record\'s first edit control', async () => {
      await pressKey(page, 'j');
      const before = await readGrid(page, 'Grid1');
      assert.equal(before.current, 1);
      await pressKey(page, 'Enter', false);
      const focused = await page.evaluate(() => document.activeElement.name);
      assert.match(focused, /^GCELL_1_\d+$/);
      // Typing goes into the control, and j there is a letter, not a move.
      await page.keyboard.type('j');
      assert.equal((await readGrid(page, 'Grid1')).current, 1);
    });
  });

  describe(`${kind.name}: with scripts off`, () => {
    let page;
    onHost(kind, work, { browser: { javaScript: false } }, (h, p) => {
      page = p;
    });

    test('the page box, the rows field and the record buttons work through their buttons', async () => {
      // A choice alone posts nothing; GO takes it.
      const box = await toolbarField(page, 'Grid1', 'GPage');
      await box.selectOption('3');
      assert.equal(ids(await readGrid(page, 'Grid1'))[0], 1);
      await click(page, 'Grid1', 'toolbar', 'GOK');
      assert.equal(ids(await readGrid(page, 'Grid1'))[0], 81);

      await setToolbarValue(page, 'Grid1', 'GRPP', 15);
      await click(page, 'Grid1', 'toolbar', 'GOK');
      let g = await readGrid(page, 'Grid1');
      assert.equal(g.rowsPerPage, 15);

      // No keys, but the record button.
      await pressKey(page, 'j', false);
      assert.equal((await readGrid(page, 'Grid1')).current, 0);
      await click(page, 'Grid1', 'rows', `GRecNo${ids(g)[2] - 1}`);
      g = await readGrid(page, 'Grid1');
      assert.equal(g.current, 2);
    });
  });
}
