#!/usr/bin/env bash
# Keyset paging through both hosts: First, Next to the end, Last and Previous back to page 1 of a
# table sorted by a column with repeated values and NULLs, whose size does not divide by the page
# size, give the same pages with the page keys (the hosts' default) as without them
# (KeysetPaging off) and as sqlite3's positional pages; a page key whose record was deleted since,
# a made-up key and a key of another sort give the positional page, never an error page. And the
# record count vxgrid.cgi keeps for the next process follows rows another process adds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: keyset_paging.sh BUILD_DIR}" && pwd)
source "$repo/tests/hosts/lib.sh"
host_test_init keyset
db="$work/items.db"
# 103 rows: k repeats every 7 rows and is NULL in every fourth; Tag names the row in the page.
sqlite3 "$db" >/dev/null <<'SQL'
CREATE TABLE items (Id INTEGER PRIMARY KEY, k TEXT, Tag TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 103)
INSERT INTO items SELECT i, CASE WHEN i % 4 = 0 THEN NULL ELSE 'K' || (i % 7) END, 'row' || i || 'x' FROM n;
SQL

start_serve on --table items --rows 10 "$db"
start_serve off --table items --rows 10 --no-keyset-paging "$db"
mkdir -p "$work/cgi-on" "$work/cgi-off"
for kind in on off; do
  install -m 0755 "$build/hosts/cgi/vxgrid.cgi" "$work/cgi-$kind/vxgrid.cgi"
  printf '[Grid]\r\nSource=%s\r\nTable=items\r\nRowsPerPage=10\r\nCounts=%s\r\n' "$db" "$work/counts" \
    >"$work/cgi-$kind/vxgrid.cgi.ini"
done
printf 'KeysetPaging=false\r\n' >>"$work/cgi-off/vxgrid.cgi.ini"

REPO="$repo" WORK="$work" DB="$db" SERVE_ON="$on" SERVE_OFF="$off" python3 - <<'PY'
import os, re, sqlite3, subprocess, sys, urllib.parse, urllib.request

work, db = os.environ["WORK"], os.environ["DB"]
failures = []

sys.path.insert(0, os.path.join(os.environ["REPO"], "tests", "lib"))
from gridforms import press

def host(name):
    if name.startswith("serve"):
        base = os.environ["SERVE_ON" if name == "serve-on" else "SERVE_OFF"]
        def get(query):
            with urllib.request.urlopen(base + ("?" + query if query else "")) as r:
                return r.status, r.read().decode("utf-8", "replace")
    else:
        program = f"{work}/cgi-{name[4:]}/vxgrid.cgi"
        def get(query):
            out = subprocess.run([program], env={"REQUEST_METHOD": "GET", "QUERY_STRING": query,
                                 "SCRIPT_NAME": "/cgi-bin/vxgrid.cgi", "REMOTE_ADDR": "127.0.0.1",
                                 "PATH": "/usr/bin:/bin"}, stdout=subprocess.PIPE, check=True).stdout
            head, _, body = out.decode("utf-8", "replace").partition("\r\n\r\n")
            return int(head.split()[1]), body
    return get

def rows(page):
    return [int(t) for t in re.findall(r">row(\d+)x<", page)]

def positional(offset):
    with sqlite3.connect(db) as c:
        return [r[0] for r in c.execute("SELECT Id FROM items ORDER BY k, Id LIMIT 10 OFFSET ?", (offset,))]

def sort_button(page):
    m = re.search(r"&nbsp;k&nbsp;&nbsp;</TD>.{0,400}?NAME=\"(GSortASC_\d+)\"", page, re.S)
    if not m:
        raise SystemExit("FAIL: no sort button for k")
    return m.group(1)

def walk(name):
    """The pages of First, Next to the end, Last, Previous to page 1, in the order k, Id."""
    get = host(name)
    status, page = get("")
    status, page = get(press(page, sort_button(page)))
    status, page = get(press(page, "GFIRST"))
    seen = [rows(page)]
    for _ in range(10):
        status, page = get(press(page, "GNEXT"))
        seen.append(rows(page))
    status, page = get(press(page, "GLAST"))
    seen.append(rows(page))
    for _ in range(10):
        status, page = get(press(page, "GPREVIOUS"))
        seen.append(rows(page))
    return seen, page

expected = [positional(10 * p) for p in range(11)]
expected = expected + [expected[-1]] + expected[-2::-1]
for name in ("serve-on", "serve-off", "cgi-on", "cgi-off"):
    seen, last_page = walk(name)
    if seen != expected:
        failures.append(f"{name}: the pages differ from the positional ones:\n  {seen}\n  {expected}")
    keys = 'NAME="GKEYS"' in last_page
    if keys != name.endswith("-on"):
        failures.append(f"{name}: page keys {'written' if keys else 'missing'}")

# Keys that cannot be used: the positional page, as if there were none.
for name in ("serve-on", "cgi-on"):
    get = host(name)
    status, page = get("")
    status, page = get(press(page, sort_button(page)))
    status, page4 = get(press(page, "GOK", {"GPage": "4"}))
    keys = re.search(r'NAME="GKEYS" VALUE="([^"]*)"', page4).group(1)
    last = rows(page4)[-1]
    made_up = keys.split(",")[0].split(".")[0] + ".0000000000000000.i1"
    unsorted = host(name)("GName=Grid1&GRPP=10&GPage=4&GOK.x=1&GOK.y=1")[1]
    other_sort = re.search(r'NAME="GKEYS" VALUE="([^"]*)"', unsorted).group(1)
    for what, posted in (("made up", made_up + "," + made_up), ("garbage", "K%%,.;"), ("another sort", other_sort)):
        status, page = get(press(page4, "GNEXT", {"GKEYS": posted}))
        if status != 200 or rows(page) != positional(40):
            failures.append(f"{name}: Next with a key {what}: {status} {rows(page)}, want {positional(40)}")
    # A row added before the page's end since: Next with the keys goes on after the page's last
    # record, where counting from the start would show that record again.
    want = positional(40)
    with sqlite3.connect(db) as c:
        c.execute("INSERT INTO items VALUES (1000, '', 'row1000x')")  # after the NULLs, before every K
    status, page = get(press(page4, "GNEXT"))
    if status != 200 or rows(page) != want:
        failures.append(f"{name}: Next after a row was added before the page: {status} {rows(page)}, want {want}")
    with sqlite3.connect(db) as c:
        c.execute("DELETE FROM items WHERE Id = 1000")
    # The page's last record deleted since: Next shows the positional page of what is left.
    with sqlite3.connect(db) as c:
        c.execute("DELETE FROM items WHERE Id = ?", (last,))
    status, page = get(press(page4, "GNEXT"))
    if status != 200 or rows(page) != positional(40):
        failures.append(f"{name}: Next after the key's record was deleted: {status} {rows(page)}, want {positional(40)}")
    with sqlite3.connect(db) as c:
        c.execute("INSERT INTO items VALUES (?, CASE WHEN ? % 4 = 0 THEN NULL ELSE 'K' || (? % 7) END, ?)",
                  (last, last, last, f"row{last}x"))

# The count kept by vxgrid.cgi: 11 pages of 103 rows; ten rows more, added by another process,
# make 12 on the next request, and the count's directory is the CGI user's alone.
def pages():
    status, page = host("cgi-on")("")
    return re.search(r'NAME="GOf"[^>]*VALUE="(\d+)"', page).group(1)
before = pages()
with sqlite3.connect(db) as c:
    c.execute("INSERT INTO items (k, Tag) SELECT k, Tag FROM items LIMIT 10")
after = pages()
if (before, after) != ("11", "12"):
    failures.append(f"cgi: pages before and after adding ten rows: {before}, {after}; want 11, 12")
if oct(os.stat(f"{work}/counts").st_mode & 0o777) != "0o700" or not os.listdir(f"{work}/counts"):
    failures.append("cgi: no count kept in a private directory")

for f in failures:
    print("FAIL:", f)
if not failures:
    print("keyset paging: all passed")
sys.exit(1 if failures else 0)
PY
