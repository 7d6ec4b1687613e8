#!/usr/bin/env bash
# The cost of an edit by where its record lies: bash scripts/bench-edit.sh [BUILD_DIR]
# Starts a PostgreSQL server of its own (tests/pg/pg-server.sh, under the build directory), fills a
# table of 1,000,000 rows, serves it with vxgrid-serve --edit at 40 rows a page and times the whole
# POST request (answered with its redirect, which is not followed) of an Update and of a Delete
# posted from page 1 and from the last page: the median of 9 posts each, every one from a page
# fetched afresh (not timed). Prints the medians and the ratio last page / page 1; the target is at
# most 1.5. Not part of the test suite: filling the table takes a while.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
serve="$build/hosts/serve/vxgrid-serve"
[ -x "$serve" ] || { echo "no $serve: build first" >&2; exit 2; }
dir="$build/bench-edit"
# shellcheck source=scripts/bench-pg-lib.sh
. "$repo/scripts/bench-pg-lib.sh"
bench_pg_start "$dir"
bench_serve --edit --rows 40 --table items

python3 - "$base" <<'PY'
import html, re, statistics, sys, time, urllib.parse, urllib.request

base = sys.argv[1]
HIDDEN = re.compile(r'<INPUT TYPE="?HIDDEN"? NAME="([^"]*)" VALUE="([^"]*)">')
CELL = re.compile(r'NAME="(GCELL_(\d+)_1)"')


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


opener = urllib.request.build_opener(NoRedirect)


def page(query):
    with urllib.request.urlopen(base + "/" + query, timeout=120) as r:
        return r.read().decode()


def post(text, extra):
    start = text.find('<FORM NAME="Grid1_TABLE"')
    form = text[start:text.find("</FORM>", start)]
    fields = [(n, html.unescape(v)) for n, v in HIDDEN.findall(form)] + extra
    req = urllib.request.Request(base + "/", data=urllib.parse.urlencode(fields).encode(), headers={"Origin": base})
    t0 = time.perf_counter()
    try:
        opener.open(req, timeout=120).read()
        status = 200
    except urllib.error.HTTPError as e:
        status = e.code
    t1 = time.perf_counter()
    if status != 303:
        sys.exit("the post answered %d, not 303" % status)
    return (t1 - t0) * 1000


def cost(query, action, n):
    times = []
    for i in range(n + 1):
        text = page(query)
        m = CELL.search(text)
        if not m:
            sys.exit("no edit control on " + (query or "page 1"))
        if action == "Update":
            extra = [(m.group(1), "Edited %d %f" % (i, time.time())), ("GUPDATE.x", "1"), ("GUPDATE.y", "1")]
        else:
            extra = [("GDEL.x", "1"), ("GDEL.y", "1")]
        ms = post(text, extra)
        if i:  # the first one warms the server up
            times.append(ms)
    return statistics.median(times)


first = "?GName=Grid1&GPage=1&GRPP=40"
last = "?GName=Grid1&GPage=25000&GRPP=40"
print("whole POST request, median of 9, milliseconds")
for action in ("Update", "Delete"):
    # Deletes shorten the table: the last page is asked for by a page number past the end,
    # which the grid lowers to the last page.
    far = last if action == "Update" else "?GName=Grid1&GPage=30000&GRPP=40"
    p1 = cost(first, action, 9)
    pn = cost(far, action, 9)
    print("%-7s page 1 %8.1f ms   last page %8.1f ms   ratio %.2f" % (action, p1, pn, pn / p1))
PY
