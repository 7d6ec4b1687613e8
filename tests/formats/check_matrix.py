"""The readers' matrix: every grid of fixture.json, in every kind, read back by every reader at
hand and compared cell by cell with what the kind can hold.

    check_matrix.py DIR PXREAD NODE_FORMATS NODE_JET

DIR holds fixture.json and the files export_fixture wrote; PXREAD is the pxlib reader program,
NODE_FORMATS and NODE_JET the folders of the npm readers (SheetJS, dbffile; mdb-reader). What a
kind holds (HOLDS below) is written once; each reader only turns what it reads into Python values
(READERS below). LibreOffice, when it is installed, converts main.xlsx once.
"""
import csv
import datetime
import functools
import glob
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

DIR, PXREAD, NODE_FORMATS, NODE_JET = sys.argv[1:5]
FIXTURE = json.load(open(os.path.join(DIR, "fixture.json"), encoding="utf-8"))
CUT = "\u2026"
EXACT = 2 ** 53
errors = []


class Text(str):
    """A value a kind keeps as text although its column has another type."""


# ---- the fixture's values ----

def logical(ftype, text):
    if text is None:
        return None
    if ftype in ("ftInteger", "ftLargeint", "ftSmallint"):
        return int(text)
    if ftype in ("ftFloat", "ftCurrency"):
        return float(text)
    if ftype == "ftDate":
        return datetime.date.fromisoformat(text)
    if ftype == "ftDateTime":
        return datetime.datetime.fromisoformat(text)
    if ftype == "ftBoolean":
        return text == "True"
    return text


def grid(name):
    g = FIXTURE[name]
    cols = [tuple(c) for c in g["columns"]]
    if "pattern" in g:  # big: N, "row N", N + 0.25
        rows = [[r, "row %d" % r, r + 0.25] for r in range(g["pattern"])]
    else:
        rows = [[logical(t, v) for (_, t), v in zip(cols, row)] for row in g["rows"]]
    return cols, rows


def serial(v):
    base = datetime.datetime(1899, 12, 30)
    if isinstance(v, datetime.datetime):
        return (v - base).total_seconds() / 86400
    return (datetime.datetime(v.year, v.month, v.day) - base).days


def utf16_cut(s, limit=32767):
    units = 0
    for i, ch in enumerate(s):
        units += 2 if ord(ch) > 0xFFFF else 1
        if units > limit:
            out, units = "", 0
            for c in s:
                units += 2 if ord(c) > 0xFFFF else 1
                if units > limit - 1:
                    break
                out += c
            return out + CUT
    return s


def cp1252(s):
    return s.encode("cp1252", errors="replace").decode("cp1252")


def grid_text(v):
    return v.isoformat(" ") if isinstance(v, datetime.datetime) else v.isoformat()


# ---- what each kind holds: (column names, a cell's value) ----

def sheet_value(ftype, v):
    if v is None:
        return None
    if isinstance(v, str):
        return utf16_cut(v)
    if isinstance(v, bool):
        return v
    if isinstance(v, int):
        return v if -EXACT <= v <= EXACT else Text(str(v))
    if isinstance(v, (datetime.date, datetime.datetime)):
        # Excel's day numbers before 1900-03-01 are not the calendar's: the grid's text instead.
        return v if serial(v) >= 61 else Text(grid_text(v))
    return v


def csv_value(ftype, v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, (datetime.date, datetime.datetime)):
        return grid_text(v)
    return v


def dbase_value(ftype, v, memo=False):
    if ftype == "ftDateTime":
        return Text(grid_text(v)) if v is not None else ""
    if ftype == "ftString" and memo:  # a memo keeps its blanks; a blank memo reads as NULL
        return cp1252(v) if v is not None else None
    if ftype == "ftString":
        return cp1252(v).rstrip(" ") if v is not None else ""
    return v


def jet_value(ftype, v):
    if ftype == "ftBoolean":
        return bool(v)  # Jet has no NULL Boolean
    if isinstance(v, datetime.date) and not isinstance(v, datetime.datetime):
        return datetime.datetime(v.year, v.month, v.day)
    return v


def paradox_value(ftype, v):
    if isinstance(v, str):
        return cp1252(v)
    if isinstance(v, datetime.date) and not isinstance(v, datetime.datetime) and ftype == "ftDateTime":
        return datetime.datetime(v.year, v.month, v.day)
    return v


def dbase_name(n):
    return n.upper()[:10]


HOLDS = {
    # kind: (extension, columns it leaves out, name of a column, value of a cell)
    "xls": (".xls", ("ftBlob",), lambda n: n, sheet_value),
    "xlsx": (".xlsx", ("ftBlob",), lambda n: n, sheet_value),
    "csv": (".csv", ("ftBlob",), lambda n: n, csv_value),
    "mdb": (".mdb", (), lambda n: n, jet_value),
    "dbf": (".dbf", ("ftBlob", "ftMemo"), dbase_name, dbase_value),
    "db": (".db", ("ftBlob", "ftMemo"), lambda n: n, paradox_value),
}


@functools.lru_cache(maxsize=None)
def expected(kind, name):
    _, left_out, col_name, value = HOLDS[kind]
    cols, rows = grid(name)
    keep = [i for i, (_, t) in enumerate(cols) if t not in left_out]
    if kind == "dbf":
        # A text column with a value longer than a text field (254 characters) is a memo.
        memo = {i: any(isinstance(row[i], str) and len(row[i]) > 254 for row in rows) for i in keep}
        values = [[value(cols[i][1], row[i], memo[i]) for i in keep] for row in rows]
    else:
        values = [[value(cols[i][1], row[i]) for i in keep] for row in rows]
    return [col_name(cols[i][0]) for i in keep], values, [cols[i][1] for i in keep]


# ---- comparison ----

def same(got, want):
    if isinstance(want, Text) or isinstance(want, str):
        return isinstance(got, str) and got == want
    if isinstance(want, bool) or want is None:
        return got is want or got == want and type(got) is type(want)
    if isinstance(want, (int, float)):
        return isinstance(got, (int, float)) and not isinstance(got, bool) and got == want
    return got == want


def short(v):
    r = repr(v)
    return r if len(r) < 60 else r[:40] + "...(%d)" % len(v if isinstance(v, str) else r)


def compare(reader, kind, name, names, rows, only=None, view=None):
    want_names, want_rows, _ = expected(kind, name)
    where = "%s %s.%s" % (reader, name, kind)
    if names is not None and list(names) != want_names:
        errors.append("%s: columns %s" % (where, short(names)))
        return
    if len(rows) != len(want_rows):
        errors.append("%s: %d rows, not %d" % (where, len(rows), len(want_rows)))
        return
    bad = 0
    for r, (got_row, want_row) in enumerate(zip(rows, want_rows)):
        for c, (got, want) in enumerate(zip(got_row, want_row)):
            if only and not only(want_names[c], want):
                continue
            if view:
                want = view(want)
            if not same(got, want) and bad < 8:
                bad += 1
                errors.append("%s row %d %s: got %s, want %s" % (where, r, want_names[c], short(got), short(want)))


def run(*cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw).stdout


# ---- the readers: each returns (column names, rows of Python values) ----

def types_of(kind, name):
    return expected(kind, name)[2]


def read_xlrd(path, kind, name):
    import xlrd
    book = xlrd.open_workbook(path)
    rows = []
    for i in range(book.nsheets):
        sheet = book.sheet_by_index(i)
        for r in range(1, sheet.nrows):
            rows.append([xlrd_cell(sheet.cell(r, c), book.datemode) for c in range(sheet.ncols)])
    first = book.sheet_by_index(0)
    names = [c.value for c in first.row(0)] if first.nrows else None
    types = types_of(kind, name)
    return names, [pad(row, len(types)) for row in rows]


def xlrd_cell(cell, mode):
    import xlrd
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return None
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return cell.value
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return bool(cell.value)
    if cell.ctype == xlrd.XL_CELL_DATE:
        return day_value(cell.value)
    v = cell.value
    return int(v) if v == int(v) and abs(v) <= EXACT else v


def day_value(serial_number):
    d = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=serial_number)
    d = d.replace(microsecond=0) + datetime.timedelta(seconds=round(d.microsecond / 1e6))
    return d.date() if d.time() == datetime.time(0) else d


def pad(row, n):
    return list(row) + [None] * (n - len(row))


def read_openpyxl(path, kind, name):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    rows, names = [], None
    for sheet in book.worksheets:
        for i, row in enumerate(sheet.iter_rows(values_only=True)):
            if i == 0:
                names = names or list(row)
                continue
            rows.append([openpyxl_cell(v) for v in row])
    types = types_of(kind, name)
    return names, [pad(row, len(types)) for row in rows]


def openpyxl_cell(v):
    if isinstance(v, datetime.datetime):
        return v.date() if v.time() == datetime.time(0) else v
    if isinstance(v, float) and v == int(v) and abs(v) <= EXACT:
        return int(v)
    return v


def read_csv(path, kind, name):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    types = types_of(kind, name)
    conv = {"ftInteger": int, "ftLargeint": int, "ftFloat": float, "ftCurrency": float}
    return rows[0], [[conv[t](v) if v and t in conv else v for v, t in zip(row, types)] for row in rows[1:]]


def read_dbfread(path, kind, name):
    import dbfread
    table = dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict")
    types = types_of(kind, name)
    rows = []
    memo = [f.type == "M" for f in table.fields]
    for rec in table:
        rows.append([dbf_cell(v, t, m) for v, t, m in zip(rec.values(), types, memo)])
    return table.field_names, rows


def dbf_cell(v, ftype, memo=False):
    if isinstance(v, str) and memo:
        # dbfread takes a dBase IV memo's length without its 8-byte head and so reads 8 bytes of
        # the block's zero padding after it.
        return v[:-8] if v.endswith("\0" * 8) else v
    if isinstance(v, str) and ftype not in ("ftDateTime",):
        return v.rstrip(" ")
    if isinstance(v, float) and ftype in ("ftInteger", "ftLargeint"):
        return int(v)
    return v


def read_python_dbf(path, kind, name):
    import dbf
    table = dbf.Table(path, codepage="cp1252")
    table.open(dbf.READ_ONLY)
    try:
        rows = [[v.rstrip(" ") if isinstance(v, str) else v for v in rec] for rec in table]
        return [n.upper() for n in table.field_names], rows
    finally:
        table.close()


def read_dbview(path, kind, name):
    out = run("dbview", "-b", "-d", "|", path).decode("cp1252")
    types = types_of(kind, name)
    rows = []
    for line in out.splitlines():
        cells = line.split("|")[: len(types)]
        rows.append([int(c) if t == "ftInteger" else c.strip() for c, t in zip(cells, types)])
    return None, rows


def read_dbffile(path, kind, name):
    lines = run("node", os.path.join(NODE_FORMATS, "dump_readers.mjs"), "dbf", path, cwd=NODE_FORMATS).decode()
    lines = [json.loads(l) for l in lines.splitlines()]
    types = types_of(kind, name)
    return lines[0], [[node_cell(v, t) for v, t in zip(row, types)] for row in lines[1:]]


def node_cell(v, ftype):
    if v is None:
        return None
    k, text = v
    if k == "n":
        return int(text) if ftype in ("ftInteger", "ftLargeint", "ftSmallint") else float(text)
    if k == "b":
        return text == "1"
    if k == "date":
        return datetime.date.fromisoformat(text)
    if k == "d":
        return day_value(float(text))
    return text.rstrip(" ") if ftype == "ftString" and k == "s" and DBF_MODE else text


DBF_MODE = False


def read_sheetjs(path, kind, name):
    global DBF_MODE
    DBF_MODE = False
    lines = run("node", os.path.join(NODE_FORMATS, "dump_readers.mjs"), "sheet", path, cwd=NODE_FORMATS).decode()
    lines = [json.loads(l) for l in lines.splitlines()]
    types = types_of(kind, name)
    body = [[sheetjs_cell(v) for v in pad(row, len(types))] for row in lines[2:]]  # sheets, then names
    names = [v[1] if v else None for v in lines[1]]
    if not FIXTURE[name].get("rows", True) and all(n is None for n in names):
        names = None
    return names, body


def sheetjs_cell(v):
    if v is None:
        return None
    k, text = v
    if k == "n":
        f = float(text)
        return int(f) if f == int(f) and abs(f) <= EXACT else f
    if k == "d":
        return day_value(float(text))
    if k == "b":
        return text == "1"
    return text


def read_mdbreader(path, kind, name):
    out = run("node", os.path.join(NODE_JET, "read_mdb.mjs"), path, "ExportTable", cwd=NODE_JET).decode("utf-8")
    lines = out.split("\n")[:-1]
    names = [c.split(":")[0] for c in lines[1].split("\t")]
    return names, [[mdb_cell(c) for c in line.split("\t")] for line in lines[2:] if line]


def mdb_cell(c):
    if c == "NULL":
        return None
    tag, v = c.split(":", 1)
    if tag == "T":
        return json.loads(v)
    if tag == "I":
        return int(v)
    if tag in ("D", "C"):
        return float(v)
    if tag == "B":
        return v == "1"
    if tag == "DT":
        return datetime.datetime.fromisoformat(v)
    return c


def read_mdbtools(path, kind, name):
    out = run("mdb-json", "-D", "%Y-%m-%d %H:%M:%S", "-T", "%Y-%m-%d %H:%M:%S", path, "ExportTable").decode()
    names, _, types = expected(kind, name)
    booleans = {n for n, t in zip(names, types) if t == "ftBoolean"}
    rows = []
    for line in out.splitlines():
        rec = json.loads(line)
        row = []
        for n in names:
            v = rec.get(n)
            if isinstance(v, str) and v[:4].isdigit() and v[4:5] == "-" and v[10:11] == " ":
                v = datetime.datetime.fromisoformat(v) if v[8:10] != "00" else v
            elif isinstance(v, int) and n in booleans:  # mdb-json writes Booleans as 1 and 0
                v = bool(v)
            row.append(v)
        rows.append(row)
    return None, rows


def read_pxlib(path, kind, name):
    out = run(PXREAD, path).decode("ascii")
    names, rows, row = [], [], None
    for line in out.splitlines():
        tag, _, rest = line.partition(" ")
        if tag == "field":
            names.append(rest.split(" ", 2)[2])
        elif tag == "row":
            row = []
            rows.append(row)
        elif row is not None:
            row.append(px_cell(tag, rest, len(row), types_of(kind, name)))
    return names, rows


def px_cell(tag, rest, col, types):
    ftype = types[col]
    if tag == "-":
        return None
    if tag == "A":
        return bytes.fromhex(rest).decode("cp1252")
    if tag == "M":
        return bytes.fromhex(rest.split(" ")[1]).decode("cp1252")
    if tag == "m":
        return ("blob", int(rest))  # in the blob file, which pxlib cannot open here: its length
    if tag == "I":
        n = int(rest)
        if ftype == "ftDate" and n == -2147483648:
            return None  # pxlib's word for a blank date
        if ftype == "ftDate":
            return datetime.date(1, 1, 1) + datetime.timedelta(days=n - 1)
        return n
    if tag == "F":
        f = float(rest)
        if ftype == "ftDateTime":
            return datetime.datetime(1, 1, 1) + datetime.timedelta(milliseconds=f) - datetime.timedelta(days=1)
        return f
    if tag == "#":
        return int(rest.rstrip("."))
    if tag == "L":
        return rest == "1"
    return tag + " " + rest


READERS = {
    "xls": [("xlrd", read_xlrd), ("SheetJS", read_sheetjs)],
    "xlsx": [("openpyxl", read_openpyxl), ("SheetJS", read_sheetjs)],
    "csv": [("Python csv", read_csv)],
    "mdb": [("mdb-reader", read_mdbreader), ("mdbtools", read_mdbtools)],
    "dbf": [("dbfread", read_dbfread), ("dbffile", read_dbffile)],
    "db": [("pxlib", read_pxlib)],
}

# What a reader itself cannot show, left out of its comparison (not of the file's):
#   mdbtools 1.0 writes a date before 1900 as "1900-01-00" and a character beyond U+FFFF as "??";
#   pxlib cannot open a blob file on Debian 12, so a memo there is checked by its length.
#   mdb-reader counts a negative day number with a time of day straight back from 1899-12-30,
#   while the date type counts its days back and its time forward (1850-01-01 12:00 is
#   -18262.5): it shows such a value half a day or so early;
#   dbffile reads numbers as JavaScript doubles, which hold integers up to 2^53 only.
ONLY = {
    "mdbtools": lambda col, want: not (isinstance(want, datetime.date) and want.year < 1900)
    and not (isinstance(want, str) and any(ord(ch) > 0xFFFF for ch in want)),
    "mdb-reader": lambda col, want: not (isinstance(want, datetime.datetime) and want.year < 1899
                                         and want.time() != datetime.time(0)),
    "dbffile": lambda col, want: not (isinstance(want, int) and not isinstance(want, bool) and abs(want) > EXACT),
}


def blob_lengths(rows, want_rows):
    for row, want in zip(rows, want_rows):
        for i, v in enumerate(row):
            if isinstance(v, tuple) and v[0] == "blob" and isinstance(want[i], str) and len(want[i]) == v[1]:
                row[i] = want[i]
    return rows


def main():
    for name in FIXTURE:
        for kind, readers in READERS.items():
            path = os.path.join(DIR, name + HOLDS[kind][0])
            for reader, read in readers:
                try:
                    names, rows = read(path, kind, name)
                except Exception as e:  # a reader that refuses the file
                    errors.append("%s %s.%s: %s" % (reader, name, kind, str(e)[:200]))
                    continue
                if kind == "db":
                    rows = blob_lengths(rows, expected(kind, name)[1])
                compare(reader, kind, name, names, rows, ONLY.get(reader))
    # dBase level 5 without memo (0x03): the readers of dBase III as well.
    for reader, read in (("python3-dbf", read_python_dbf), ("dbview", read_dbview)):
        try:
            names, rows = read(os.path.join(DIR, "wide.dbf"), "dbf", "wide")
            compare(reader, "dbf", "wide", names, rows)
        except Exception as e:
            errors.append("%s wide.dbf: %s" % (reader, str(e)[:200]))
    check_archives()
    check_libreoffice()
    for e in errors:
        print(e)
    print("readers' matrix: %d problems" % len(errors))
    sys.exit(1 if errors else 0)


def check_archives():
    """The downloads of main in dBase and Paradox: one .zip holding the files ExportToFile wrote."""
    for ext, memo in ((".dbf", ".dbt"), (".db", ".mb")):
        try:
            z = zipfile.ZipFile(os.path.join(DIR, "main" + ext + ".zip"))
            bad = z.testzip()
            names = z.namelist()
            if bad or names != ["main" + ext, "main" + memo]:
                errors.append("zip main%s: %s %s" % (ext, bad, names))
                continue
            for n in names:
                on_disk = open(os.path.join(DIR, n), "rb").read()
                inside = z.read(n)
                # The dBase header carries the day it was written; the rest must match.
                if inside[4:] != on_disk[4:] if n.endswith(".dbf") else inside != on_disk:
                    errors.append("zip main%s: %s differs from the exported file" % (ext, n))
        except Exception as e:
            errors.append("zip main%s: %s" % (ext, e))


def check_libreoffice():
    if not shutil.which("soffice"):
        print("LibreOffice is not installed: its check is left out")
        return
    work = tempfile.mkdtemp()
    try:
        run("soffice", "-env:UserInstallation=file://" + work + "/profile", "--headless", "--convert-to",
            "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false", "--outdir", work,
            os.path.join(DIR, "main.xlsx"), timeout=300)
        with open(os.path.join(work, "main.csv"), encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        names, want_rows, types = expected("xlsx", "main")
        got = []
        for row in rows[1:]:
            out = []
            for v, t, w in zip(row, types, want_rows[len(got)]):
                if v == "":
                    out.append(None)
                elif isinstance(w, bool):
                    out.append(v == "TRUE")
                elif isinstance(w, (datetime.date, datetime.datetime)) and not isinstance(w, str):
                    d = datetime.datetime.fromisoformat(v)  # in the cell's own date format
                    out.append(d.date() if len(v) == 10 else d)
                elif isinstance(w, (int, float)) and not isinstance(w, str):
                    f = float(v)
                    out.append(int(f) if f == int(f) and abs(f) <= EXACT else f)
                else:
                    out.append(v)
            got.append(out)
        # LibreOffice keeps a line break as LF alone and writes numbers with 15 significant digits.
        def lo_view(want):
            if isinstance(want, str):
                return type(want)(want.replace("\r\n", "\n"))
            if isinstance(want, (int, float)) and not isinstance(want, bool):
                return float("%.15g" % want) if want != int(want) or abs(want) > 1e15 else want
            return want
        compare("LibreOffice", "xlsx", "main", rows[0], got, view=lo_view)
    except Exception as e:
        errors.append("LibreOffice main.xlsx: %s" % str(e)[:200])
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
