"""Reads the exported workbook with xlrd and compares it cell by cell: check_xls.py GRID_XLS BIG_XLS."""
import sys

import xlrd

EMPTY, TEXT, NUMBER, DATE, BOOL = 0, 1, 2, 3, 4
MEMO = "Memo line \u00e9 0123456789. " * 400

HEADER = ["Name", "Count", "Small", "Big", "Price", "Cost", "Day", "At", "Stamp", "Flag", "Notes",
          "COLUMN 11", "LongText"]
ROWS = [
    [(TEXT, 'Say "hi"'), (NUMBER, 42), (NUMBER, -7), (TEXT, "9007199254740993"), (NUMBER, 3.25),
     (NUMBER, 19.99), (DATE, 45351), (DATE, 45000.5210069444 - 45000), (DATE, 45351.5210069444),
     (BOOL, 1), (TEXT, MEMO), (TEXT, "a"), (TEXT, "x" * 600)],
    [(TEXT, "Z\u00f6e \u20ac \u65e5"), (NUMBER, -2147483648), (NUMBER, 32767), (NUMBER, -5),
     (NUMBER, -0.001), (NUMBER, -1234.5678), (DATE, 36525), (DATE, 86399 / 86400), (DATE, 36526 + 1 / 86400),
     (BOOL, 0), (TEXT, "short"), (TEXT, "b"), (TEXT, "short")],
]


def same(got, want):
    if isinstance(want, str):
        return got == want
    return abs(got - want) < 1e-6


def main():
    errors = []
    book = xlrd.open_workbook(sys.argv[1])
    if book.biff_version != 80:
        errors.append("biff version %s" % book.biff_version)
    sheet = book.sheet_by_name("ExportTable")
    if [c.value for c in sheet.row(0)] != HEADER:
        errors.append("header %r" % [c.value for c in sheet.row(0)])
    for r, want in enumerate(ROWS, start=1):
        for c, (ctype, value) in enumerate(want):
            cell = sheet.cell(r, c)
            if cell.ctype != ctype or not same(cell.value, value):
                errors.append("row %d col %s: got (%d, %r)" % (r, HEADER[c], cell.ctype, str(cell.value)[:40]))
    # The empty row is there with no values; the hidden row is not.
    if sheet.nrows > 3 and any(c.ctype != EMPTY for c in sheet.row(3)):
        errors.append("row 3 is not empty")
    if sheet.nrows > 4:
        errors.append("%d rows" % sheet.nrows)

    big = xlrd.open_workbook(sys.argv[2])
    names = big.sheet_names()
    if names != ["ExportTable", "ExportTable_2"]:
        errors.append("big sheets %r" % names)
    else:
        first, second = big.sheet_by_index(0), big.sheet_by_index(1)
        if first.nrows != 65536 or second.nrows != 70000 - 65535 + 1:
            errors.append("big rows %d, %d" % (first.nrows, second.nrows))
        elif (first.sheet_selected, first.sheet_visible, second.sheet_selected, second.sheet_visible) != (1, 1, 0, 0):
            # Only the first sheet is selected and shown: converters that take one sheet take it.
            errors.append("big sheets selected %r" % [(s.sheet_selected, s.sheet_visible) for s in (first, second)])
        elif second.cell_value(0, 1) != "T" or second.cell_value(1, 0) != 65535 or \
                second.cell_value(second.nrows - 1, 1) != "row 69999":
            errors.append("big second sheet %r" % second.row_values(1))
    for e in errors:
        print("xlrd:", e)
    sys.exit(1 if errors else 0)


main()
