// Prints a file as SheetJS (.xls, .xlsx) or dbffile (.dbf) reads it, for check_matrix.py:
//   node dump_readers.mjs sheet|dbf FILE
// A first line of the sheet or field names, then one JSON line per row (the first sheet's first
// row is the column names, later sheets' are left out): per cell null, or
// [kind, text]: kind "s" text, "n" number (its shortest text), "b" Boolean, "d" a number with a
// date format (sheets), "date" yyyy-mm-dd (dBase dates).
import XLSX from 'xlsx';
import { DBFFile } from 'dbffile';

const [kind, file] = process.argv.slice(2);
const out = [];
if (kind === 'sheet') {
  const book = XLSX.readFile(file, { cellNF: true });
  out.push(JSON.stringify(book.SheetNames));
  for (const [s, sheetName] of book.SheetNames.entries()) {
  const sheet = book.Sheets[sheetName];
  const range = XLSX.utils.decode_range(sheet['!ref'] || 'A1:A1');
  // Every sheet begins with the column names; those of the sheets after the first are left out.
  for (let r = range.s.r + (s ? 1 : 0); r <= range.e.r; ++r) {
    const row = [];
    for (let c = range.s.c; c <= range.e.c; ++c) {
      const cell = sheet[XLSX.utils.encode_cell({ r, c })];
      if (!cell || cell.t === 'z') row.push(null);
      else if (cell.t === 'n') row.push([cell.z && /y/.test(cell.z) || /h:/.test(cell.z || '') ? 'd' : 'n', String(cell.v)]);
      else if (cell.t === 'b') row.push(['b', cell.v ? '1' : '0']);
      else row.push(['s', String(cell.v)]);
    }
    out.push(JSON.stringify(row));
  }
  }
} else {
  const table = await DBFFile.open(file, { encoding: 'win1252' });
  out.push(JSON.stringify(table.fields.map((f) => f.name)));
  for (const rec of await table.readRecords()) {
    out.push(JSON.stringify(table.fields.map((f) => {
      const v = rec[f.name];
      if (v === null || v === undefined) return null;
      if (v instanceof Date) return ['date', v.toISOString().slice(0, 10)];
      if (typeof v === 'number') return ['n', String(v)];
      if (typeof v === 'boolean') return ['b', v ? '1' : '0'];
      return ['s', v];
    })));
  }
}
process.stdout.write(out.join('\n') + '\n');
