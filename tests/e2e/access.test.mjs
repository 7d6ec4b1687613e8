// Pages everyone can use, on every host as it starts by default: no axe-core violation of WCAG
// 2.1 A and AA on the browse, edit and error pages, the first record reached by keyboard in at
// most five Tab presses, and on a 390 px phone text of 12 px or more in a grid that scrolls
// sideways with its record buttons and captions kept in view.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click } from './grid.mjs';
import { hostKinds, onHost } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-access-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const wcag21 = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

// The violations axe finds on the page as it stands, one line each (rule, then the first nodes).
async function violations(page) {
  await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } }), wcag21);
  return result.violations.map((v) => `${v.id} (${v.nodes.length}): ${v.nodes.slice(0, 3).map((n) => n.html).join(' | ')}`);
}

// Tab presses until the first record button of Grid1 has the focus, Enter taken on the skip
// link as a keyboard user would; Infinity when ten presses do not get there.
async function tabsToFirstRecord(page) {
  await page.evaluate(() => document.activeElement?.blur());
  for (let presses = 1; presses <= 10; presses++) {
    await page.keyboard.press('Tab');
    let focused = await page.evaluate(() => document.activeElement?.className === 'VXSkip');
    if (focused) {
      await page.keyboard.press('Enter');
      await page.waitForTimeout(50);
    }
    focused = await page.evaluate(() => document.activeElement ===
      [...document.querySelectorAll('input[type="image"][name^="GRecNo"]')].find((e) => e.form?.name === 'Grid1_TABLE'));
    if (focused) return presses;
  }
  return Infinity;
}

for (const kind of hostKinds) {
  describe(`${kind.name} browsing, accessible`, () => {
    let host;
    let page;
    onHost(kind, work, {}, (h, p) => {
      host = h;
      page = p;
    });

    test('the browse page: standards mode, its language, no violations', async () => {
      assert.equal(await page.evaluate(() => document.compatMode), 'CSS1Compat');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
      assert.deepEqual(await violations(page), []);
    });

    test('a sorted page names its sort in the caption and the header', async () => {
      await click(page, 'Grid1', 'captions', 'GSortDESC_2');
      const caption = await page.locator('table caption').first().textContent();
      assert.match(caption, /^customers, sorted by Company descending, page 1 of 10$/);
      assert.equal(await page.locator('th[aria-sort="descending"]').count(), 1);
      assert.deepEqual(await violations(page), []);
    });

    test('a filtered page, with a bad filter text and its message, has no violations', async () => {
      const box = page.locator('input[type="text"][name="GFilter_4"]').first();
      await box.fill('Ber');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), box.press('Enter')]);
      const amount = page.locator('input[type="text"][name="GFilter_7"]').first();
      await amount.fill('>lots');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), amount.press('Enter')]);
      assert.equal(await page.locator('input[type="text"][name="GFilter_4"]').first().inputValue(), 'Ber');
      assert.ok((await page.locator('.vxfilter-error').count()) > 0, 'the bad filter text has its message');
      assert.deepEqual(await violations(page), []);
    });

    test('the error page of an unknown address has no violations', async () => {
      const address = kind.name.startsWith('vxgrid.cgi') ? `${host.url}/nowhere` : new URL('/nowhere', host.url).href;
      const response = await page.goto(address);
      assert.equal(response.status(), 404);
      assert.deepEqual(await violations(page), []);
    });

    test('the first record is at most five Tab presses away', async () => {
      const presses = await tabsToFirstRecord(page);
      assert.ok(presses <= 5, `${presses} Tab presses`);
    });

    test('on a 390 px phone: text of 12 px or more, the grid scrolls sideways, record buttons and captions stay', async () => {
      await page.setViewportSize({ width: 390, height: 844 });
      try {
        await page.goto(host.url);
        const look = await page.evaluate(() => {
          const box = document.querySelector('.VXScroll');
          const cell = [...box.querySelectorAll('td')].find((td) => td.textContent.trim() === 'Yellow Furniture');
          const record = box.querySelector('input[type="image"][name^="GRecNo"]');
          const header = box.querySelector('th');
          box.scrollLeft = 400;
          box.scrollTop = 300;
          const shown = box.getBoundingClientRect();
          // The record buttons stay in view sideways, the captions up and down.
          const sideways = (e) => e.getBoundingClientRect().left >= shown.left && e.getBoundingClientRect().right <= shown.right;
          const upright = (e) => e.getBoundingClientRect().top >= shown.top && e.getBoundingClientRect().bottom <= shown.bottom;
          return {
            scale: window.visualViewport.scale,
            pageWidth: document.documentElement.scrollWidth,
            fontSize: parseFloat(getComputedStyle(cell).fontSize),
            scrolls: box.scrollWidth > box.clientWidth,
            scrolled: box.scrollLeft,
            recordInView: sideways(record),
            headerInView: upright(header) && box.scrollTop > 0,
            buttonSize: Math.min(record.getBoundingClientRect().width, record.getBoundingClientRect().height),
          };
        });
        assert.equal(look.scale, 1);
        assert.ok(look.pageWidth <= 390, `the page is ${look.pageWidth} px wide`);
        assert.ok(look.fontSize >= 12, `cell text of ${look.fontSize} px`);
        assert.ok(look.scrolls && look.scrolled > 0, 'the grid does not scroll sideways');
        assert.ok(look.recordInView, 'the record button scrolled out of view');
        assert.ok(look.headerInView, 'the caption scrolled out of view');
        assert.ok(look.buttonSize >= 24, `a record button of ${look.buttonSize} px`);
        assert.deepEqual(await violations(page), []);
      } finally {
        await page.setViewportSize({ width: 1400, height: 1000 });
      }
    });
  });

  describe(`${kind.name} editing, accessible`, () => {
    let page;
    onHost(kind, work, { edit: true }, (h, p) => {
      page = p;
    });

    test('the edit page has no violations', async () => {
      assert.ok(await page.locator('input[name="GCELL_0_1"]').count() > 0);
      assert.deepEqual(await violations(page), []);
      assert.ok(await tabsToFirstRecord(page) <= 5);
    });

    test('the page with the error box has no violations and announces the box', async () => {
      await page.locator('input[name="GCELL_0_6"][aria-label="CreditLimit"]').fill('lots');
      await click(page, 'Grid1', 'rows', 'GUPDATE');
      const box = page.locator('[role="alert"] textarea');
      assert.equal(await box.count(), 1);
      assert.deepEqual(await violations(page), []);
    });
  });
}
