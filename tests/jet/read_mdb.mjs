// Reads an Access database with mdb-reader and prints the table in the tests' canonical form:
//   node read_mdb.mjs FILE TABLE
// Line 1: the table names (system tables left out), tab-separated, then the database password
// (JSON) and the year it was created. Line 2: per column
// "name:type:size". Then one line per row, the cells tab-separated: NULL, T:"text" (JSON),
// I:integer, D:double, C:currency, DT:yyyy-mm-dd hh:mm:ss (UTC), B:1/B:0, X:HEX.
import fs from 'node:fs';
import MDBReader from 'mdb-reader';

const [file, name] = process.argv.slice(2);
const reader = new MDBReader(fs.readFileSync(file));
const out = [[...reader.getTableNames(), JSON.stringify(reader.getPassword()),
  String(reader.getCreationDate()?.getUTCFullYear())].join('\t')];
const table = reader.getTable(name);
const columns = table.getColumns();
out.push(columns.map((c) => `${c.name}:${c.type}:${c.size}`).join('\t'));

function cell(type, v) {
  if (v === null || v === undefined) return 'NULL';
  switch (type) {
    case 'text': case 'memo': return 'T:' + JSON.stringify(v);
    case 'integer': case 'long': case 'numeric': case 'byte': return 'I:' + String(v);
    case 'double': case 'float': return 'D:' + String(v);
    case 'currency': return 'C:' + v;
    case 'datetime': return 'DT:' + v.toISOString().replace('T', ' ').replace(/\.\d+Z$/, '');
    case 'boolean': return v ? 'B:1' : 'B:0';
    case 'binary': case 'ole': return 'X:' + Buffer.from(v).toString('hex').toUpperCase();
    default: return `?${type}:${v}`;
  }
}
for (const row of table.getData()) out.push(columns.map((c) => cell(c.type, row[c.name])).join('\t'));
if (table.rowCount !== table.getData().length) out.push(`ROWCOUNT ${table.rowCount}`);
process.stdout.write(out.join('\n') + '\n');
