// Markup where text belongs, in Chromium on every host: a table, a column and cells whose names
// and values are markup, an address that names a table and then a NUL and a script, and (for
// the CGI program) a script name made of markup. Nothing of it may run: no dialog opens, the
// grid shows the text as it is, and its forms still post back to the page they came from.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { click, column, columnNumber, readGrid } from './grid.mjs';
import { hostKinds, onHost } from './hosts.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vxgrid-e2e-hostile-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const table = 't"><svg onload=alert(1)>';
const field = 'c"><svg onload=alert(2)></script>';
const values = ['"><svg onload=alert(3)>', '</script><script>alert(4)</script>', "';alert(5)//",
  '<img src=x onerror=alert(6)>'];

const db = path.join(work, 'hostile.db');
execFileSync('python3', ['-c', `
import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
t, f = sys.argv[2].replace('"', '""'), sys.argv[3].replace('"', '""')
con.execute(f'CREATE TABLE "{t}" (Id INTEGER PRIMARY KEY, "{f}" TEXT)')
con.executemany(f'INSERT INTO "{t}" ("{f}") VALUES (?)', [(v,) for v in json.loads(sys.argv[4])])
con.execute("CREATE TABLE plain (Id INTEGER PRIMARY KEY)")
con.commit()
`, db, table, field, JSON.stringify(values)]);

for (const kind of hostKinds) {
  describe(`${kind.name}: markup in names, values and addresses`, () => {
    let host;
    let page;
    const dialogs = [];
    onHost(kind, work, { source: db, serveArgs: ['--table', table], cgiSettings: { Table: table } }, (h, p) => {
      host = h;
      page = p;
      page.on('dialog', async (d) => {
        dialogs.push(d.message());
        await d.dismiss();
      });
    });

    // The grid at Address shows the text as it is, and sorting posts back to the same address
    // and shows it sorted.
    async function expectTextShown(address) {
      const res = await page.goto(address);
      assert.equal(res.status(), 200, address);
      let g = await readGrid(page, 'Grid1');
      assert.deepEqual(column(g, field), values);
      await click(page, 'Grid1', 'captions', `GSortDESC_${columnNumber(g, field)}`);
      g = await readGrid(page, 'Grid1');
      assert.deepEqual([...column(g, field)].sort(), [...values].sort());
      assert.ok(g.captions.find((c) => c.text === field).descActive);
      const path = (url) => decodeURIComponent(new URL(url).pathname);
      assert.equal(path(page.url()), path(address));
      assert.deepEqual(dialogs, []);
    }

    test('a table, a column and cells named with markup', async () => {
      await expectTextShown(host.url);
      assert.match(await page.title(), /svg onload/);
    });

    if (kind.name.startsWith('vxgrid-serve')) {
      test('an address naming the table, and one with a NUL and a script after a table name', async () => {
        await expectTextShown(new URL(`/t/${encodeURIComponent(table)}`, host.url).href);
        const res = await page.goto(new URL('/t/plain%00%22%3E%3Cscript%3Ealert(13)%3C/script%3E', host.url).href);
        assert.equal(res.status(), 404);
        assert.deepEqual(dialogs, []);
      });
    } else {
      test('a script name made of markup', async () => {
        // The same program and settings under a name a browser sends only percent-encoded.
        const name = 's"><svg onload=alert(7)>.cgi';
        const bin = path.join(host.site, 'cgi-bin');
        fs.copyFileSync(path.join(bin, 'vxgrid.cgi'), path.join(bin, name));
        fs.chmodSync(path.join(bin, name), 0o755);
        fs.copyFileSync(path.join(bin, 'vxgrid.cgi.ini'), path.join(bin, `${name}.ini`));
        await expectTextShown(host.url.replace(/vxgrid\.cgi$/, encodeURIComponent(name)));
      });
    }
  });
}
