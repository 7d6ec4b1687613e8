#!/usr/bin/env python3
"""Keyset paging through vxgrid-serve on a PostgreSQL table.

A table sorted by a column with repeated values and NULLs (which the server sorts last), whose size
does not divide by the page size: First, Next to the end, Last and Previous back to page 1 give the
same pages with the page keys (the hosts' default) as without them and as the server's positional
pages. A row added before the page's end since: Next with the keys goes on right after the page's
last record (a seek), where counting from the start shows that record again. A made-up key, one of
another sort and one whose record was deleted give the positional page, never an error page.

usage: keyset_pages.py BUILD_DIR PG_SERVER_DIR
"""
import os
import re
import subprocess
import sys
import urllib.parse
import urllib.request

build, server_dir = sys.argv[1], sys.argv[2]
admin = open(os.path.join(server_dir, "conninfo")).read().strip()
dbname = "vx_keyset_%d" % os.getpid()
conninfo = admin.replace("///postgres", "///" + dbname)
failures = []


def psql(conn, sql):
    return subprocess.run(["psql", "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", conn, "-c", sql],
                          check=True, capture_output=True, text=True).stdout.strip()


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from gridforms import press  # noqa: E402


def getter(base):
    def get(query):
        try:
            with urllib.request.urlopen(base + "/" + ("?" + query if query else ""), timeout=60) as r:
                return r.status, r.read().decode("utf-8", "replace")
        except urllib.error.HTTPError as e:
            return e.code, ""
    return get


def rows(page):
    return [int(t) for t in re.findall(r">row(\d+)x<", page)]


def positional(offset):
    out = psql(conninfo, 'SELECT "Id" FROM items ORDER BY k, "Id" LIMIT 10 OFFSET %d' % offset)
    return [int(v) for v in out.split()]


def sort_button(page):
    m = re.search(r"&nbsp;k&nbsp;&nbsp;</TD>.{0,400}?NAME=\"(GSortASC_\d+)\"", page, re.S)
    if not m:
        raise SystemExit("FAIL: no sort button for k")
    return m.group(1)


def sorted_page(get, number):
    status, page = get("")
    status, page = get(press(page, sort_button(page)))
    return get(press(page, "GOK", {"GPage": str(number)}))[1]


servers = []
psql(admin, 'DROP DATABASE IF EXISTS "%s"' % dbname)
psql(admin, 'CREATE DATABASE "%s"' % dbname)
try:
    # 103 rows: k repeats every 7 rows and is NULL in every fourth; Tag names the row in the page.
    psql(conninfo, 'CREATE TABLE items ("Id" integer PRIMARY KEY, k text, "Tag" text)')
    psql(conninfo, "INSERT INTO items SELECT i, CASE WHEN i % 4 = 0 THEN NULL ELSE 'K' || (i % 7) END,"
                   " 'row' || i || 'x' FROM generate_series(1, 103) i")
    bases = {}
    for name, extra in (("on", []), ("off", ["--no-keyset-paging"])):
        p = subprocess.Popen([os.path.join(build, "hosts/serve/vxgrid-serve"), "--port", "0", "--table", "items",
                              "--rows", "10"] + extra + [conninfo],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        servers.append(p)
        m = re.search(r" at (http://\S+?)/?$", p.stdout.readline().strip())
        if not m:
            raise SystemExit("FAIL: vxgrid-serve did not start")
        bases[name] = m.group(1)

    expected = [positional(10 * p) for p in range(11)]
    expected = expected + [expected[-1]] + expected[-2::-1]
    for name, base in bases.items():
        get = getter(base)
        page = sorted_page(get, 1)
        seen = [rows(page)]
        for button, times in (("GNEXT", 10), ("GLAST", 1), ("GPREVIOUS", 10)):
            for _ in range(times):
                page = get(press(page, button))[1]
                seen.append(rows(page))
        if seen != expected:
            failures.append("%s: the pages differ from the positional ones:\n  %s\n  %s" % (name, seen, expected))
        if ('NAME="GKEYS"' in page) != (name == "on"):
            failures.append(name + ": page keys " + ("missing" if name == "on" else "written"))

    get = getter(bases["on"])
    page4 = sorted_page(get, 4)
    keys = re.search(r'NAME="GKEYS" VALUE="([^"]*)"', page4).group(1)
    last = rows(page4)[-1]
    want = positional(40)
    # A row that sorts before the page's end, added since: the seek goes on after the last record.
    psql(conninfo, "INSERT INTO items VALUES (1000, 'A', 'row1000x')")
    status, page = get(press(page4, "GNEXT"))
    if status != 200 or rows(page) != want:
        failures.append("Next after a row was added before the page: %s %s, want %s" % (status, rows(page), want))
    psql(conninfo, 'DELETE FROM items WHERE "Id" = 1000')
    made_up = keys.split(",")[0].split(".")[0] + ".0000000000000000.t00"
    unsorted = get("GName=Grid1&GRPP=10&GPage=4&GOK.x=1&GOK.y=1")[1]
    other_sort = re.search(r'NAME="GKEYS" VALUE="([^"]*)"', unsorted).group(1)
    wrong_type = keys.split(",")[1].rsplit(".", 1)[0] + ".t" + "zz".encode().hex()  # "zz" as an integer key
    for what, posted in (("made up", made_up + "," + made_up), ("garbage", "K%%,.;"), ("another sort", other_sort),
                         ("of a value the key's type does not take", wrong_type)):
        status, page = get(press(page4, "GNEXT", {"GKEYS": posted}))
        if status != 200 or rows(page) != want:
            failures.append("Next with a key %s: %s %s, want %s" % (what, status, rows(page), want))
    psql(conninfo, 'DELETE FROM items WHERE "Id" = %d' % last)
    status, page = get(press(page4, "GNEXT"))
    if status != 200 or rows(page) != positional(40):
        failures.append("Next after the key's record was deleted: %s %s, want %s" % (status, rows(page), positional(40)))
finally:
    for p in servers:
        p.terminate()
        p.wait(timeout=30)
    psql(admin, 'DROP DATABASE IF EXISTS "%s"' % dbname)

for f in failures:
    print("FAIL:", f)
if not failures:
    print("keyset paging on PostgreSQL: all passed")
sys.exit(1 if failures else 0)
