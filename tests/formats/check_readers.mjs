// Reads the exported files with SheetJS (.xls) and dbffile (.dbf with its .dbt) and compares them
// cell by cell: node check_readers.mjs DIR.
import assert from 'node:assert/strict';
import XLSX from 'xlsx';
import { DBFFile } from 'dbffile';

const dir = process.argv[2];
const memo = 'Memo line \u00e9 0123456789. '.repeat(400);
const errors = [];
const check = (what, fn) => {
  try { fn(); } catch (e) { errors.push(`${what}: ${e.message.split('\n').slice(0, 6).join(' ')}`); }
};
const near = (got, want) => typeof got === 'number' && Math.abs(got - want) < 1e-6;

// SheetJS: raw values; dates as day numbers so that no time zone takes part.
const book = XLSX.readFile(`${dir}/grid.xls`, { cellNF: true });
check('xlsx sheets', () => assert.deepEqual(book.SheetNames, ['ExportTable']));
const rows = XLSX.utils.sheet_to_json(book.Sheets.ExportTable, { header: 1, defval: null, raw: true });
check('xlsx header', () => assert.deepEqual(rows[0], ['Name', 'Count', 'Small', 'Big', 'Price', 'Cost', 'Day', 'At',
  'Stamp', 'Flag', 'Notes', 'COLUMN 11', 'LongText']));
const xlsRows = [
  ['Say "hi"', 42, -7, '9007199254740993', 3.25, 19.99, 45351, 0.5210069444, 45351.5210069444, true, memo, 'a', 'x'.repeat(600)],
  ['Z\u00f6e \u20ac \u65e5', -2147483648, 32767, -5, -0.001, -1234.5678, 36525, 86399 / 86400, 36526 + 1 / 86400, false,
   'short', 'b', 'short'],
];
xlsRows.forEach((want, i) => want.forEach((v, c) => check(`xlsx row ${i + 1} col ${c}`, () => {
  const got = rows[i + 1][c];
  if (typeof v === 'number') assert.ok(near(got, v), `got ${got}`); else assert.equal(got, v);
})));
check('xlsx empty row', () => assert.ok(rows.length <= 3 || rows[3].every((v) => v === null)));
check('xlsx hidden row', () => assert.ok(rows.length <= 4));
check('xlsx date format', () => assert.match(book.Sheets.ExportTable.G2.z, /yyyy-mm-dd/));

// dbffile
const dbf = await DBFFile.open(`${dir}/grid.dbf`, { encoding: 'win1252' });
check('dbf fields', () => assert.deepEqual(dbf.fields.map((f) => `${f.name}:${f.type}`), ['NAME:C', 'COUNT:N', 'SMALL:N',
  'BIG:N', 'PRICE:N', 'COST:N', 'DAY:D', 'AT:C', 'STAMP:C', 'FLAG:L', 'COLUMN_10:C', 'LONGTEXT:M']));
check('dbf name size', () => assert.equal(dbf.fields[0].size, 40));
const recs = await dbf.readRecords();
check('dbf count', () => assert.equal(recs.length, 3));
const dbfRows = [
  { NAME: 'Say "hi"', COUNT: 42, SMALL: -7, BIG: 9007199254740993, PRICE: 3.25, COST: 19.99, DAY: '2024-02-29',
    AT: '12:30:15', STAMP: '2024-02-29 12:30:15', FLAG: true, COLUMN_10: 'a', LONGTEXT: 'x'.repeat(600) },
  // The CJK character has no Windows-1252 byte.
  { NAME: 'Z\u00f6e \u20ac ?', COUNT: -2147483648, SMALL: 32767, BIG: -5, PRICE: -0.001, COST: -1234.5678,
    DAY: '1999-12-31', AT: '23:59:59', STAMP: '2000-01-01 00:00:01', FLAG: false, COLUMN_10: 'b', LONGTEXT: 'short' },
];
dbfRows.forEach((want, i) => Object.entries(want).forEach(([k, v]) => check(`dbf row ${i} ${k}`, () => {
  let got = recs[i][k];
  if (got instanceof Date) got = got.toISOString().slice(0, 10);
  if (typeof got === 'string' && k !== 'LONGTEXT') got = got.trimEnd();
  if (typeof v === 'number' && k !== 'BIG') assert.ok(near(got, v), `got ${got}`); else assert.equal(got, v);
})));
check('dbf nulls', () => Object.entries(recs[2]).forEach(([k, v]) =>
  assert.ok(v === null || v === '', `${k} = ${JSON.stringify(v)}`)));

for (const e of errors) console.log(e);
process.exit(errors.length ? 1 : 0);
