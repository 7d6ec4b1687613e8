#!/usr/bin/env bash
# Downloads of all rows through vxgrid-serve (both modes) and vxgrid.cgi under lighttpd: for a
# small table they hold what the page's download holds, in every kind; for a table of 3,001 rows
# (no multiple of the 1,000-record window nor of a 64 KB block) every row in the grid's sort
# order, numbered from 1, sent chunked by vxgrid-serve; the row-number column only when it is
# shown; a result over the row limit gets a message page and no file; a table that goes while
# its rows are sent gives no file that looks whole; under the classic switch the save box does
# not ask and a posted GSaveRows=all downloads the page.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: all_rows_downloads.sh BUILD_DIR}" && pwd)
source "$repo/tests/hosts/lib.sh"
host_test_init allrows
fail=0
py=/usr/bin/python3
db="$work/rows.db"
# items: ids 1..3001 whose names sort in another order than the ids; small: five awkward rows.
$py - "$db" <<'EOF'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("create table items(id integer primary key, name text, price real, made date)")
c.executemany("insert into items values(?,?,?,?)",
              [(i, "n%05d" % ((i * 7919) % 3001), i * 1.5, "2020-01-%02d" % (i % 28 + 1)) for i in range(1, 3002)])
c.execute("create table small(id integer primary key, name text, price real, made date)")
c.executemany("insert into small values(?,?,?,?)",
              [(1, 'a"b,c', 1.25, "2020-02-03"), (2, "東京", None, None), (3, "x\ny\tz", -3.0, "1899-12-30"),
               (4, None, 2e10, "2100-12-31"), (5, "Łódź 😀", 0.1, "1900-03-01")])
c.commit()
EOF
printf '[GRID]\r\nShowRowNumber=0\r\n' >"$work/no-numbers.ini"

start_site port
cgi="http://127.0.0.1:$port/cgi-bin/vxgrid.cgi"
cgi_ini() {  # TABLE EXTRA-LINES: the CGI site serves that table of $db with these settings
  printf '[Grid]\r\nSource=%s\r\nTable=%s\r\nImagesURL=/img/\r\n%s' "$db" "$1" "${2:-}" >"$work/site/cgi-bin/vxgrid.cgi.ini"
}
cgi_ini items
start_serve web --table items "$db"
start_serve asp --mode asp --table items "$db"
# Sorting the page only: the table itself is not put in order, the download of all rows is.
start_serve pagesort --page-sort --table items "$db"

save() {  # OUT URL KIND ROWS [MORE-FIELDS]: posts the save button; the headers go to OUT.h
  curl -s -D "$1.h" -o "$1" --data "GName=Grid1&GPage=1&GRPP=10&GSave=$3&GSaveRows=$4&GSAVEAS.x=1&GSAVEAS.y=1${5:-}" "$2"
}

# ---- A small table: all rows hold what the page holds, in every kind and host ----
for host in web asp cgi; do
  case $host in web) url=${web}t/small ;; asp) url=${asp}t/small ;; cgi) url=$cgi ;; esac
  [ $host = cgi ] && cgi_ini small
  for kind in TXT CSV XLS XLSX MDB DBF DB; do
    save "$work/page.$kind" "$url" $kind page
    save "$work/all.$kind" "$url" $kind all
    [ -s "$work/all.$kind" ] || { echo "FAIL: $host $kind: empty download"; fail=1; continue; }
    case $kind in
      # A Jet database records when it was made; its table is what counts.
      MDB) same=$(cmp -s <(mdb-export "$work/page.$kind" ExportTable) <(mdb-export "$work/all.$kind" ExportTable) && echo y) ;;
      # A .zip records the time of its entries.
      XLSX) same=$($py -c "import openpyxl,sys
v=[[[c.value for c in r] for r in openpyxl.load_workbook(f).active.iter_rows()] for f in sys.argv[1:]]
print('y' if v[0]==v[1] and len(v[0])==6 else '')" "$work/page.$kind" "$work/all.$kind") ;;
      *) same=$(cmp -s "$work/page.$kind" "$work/all.$kind" && echo y) ;;
    esac
    [ "$same" = y ] || { echo "FAIL: $host $kind: all rows of a 5-row table differ from its page"; fail=1; }
  done
done
cgi_ini items

# ---- 3,001 rows sorted by name, descending: every row, in that order, numbered ----
want="$work/want.csv"
$py - "$db" >"$want" <<'EOF'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("select id, name from items order by name desc").fetchall()
for n, (i, name) in enumerate(rows, 1):
    print("%d,%d,%s" % (n, i, name))
EOF
sorted="&GSortDESC_2.x=0&GSortDESC_2.y=0"
for host in web asp cgi pagesort; do
  case $host in web) url=$web ;; asp) url=$asp ;; cgi) url=$cgi ;; pagesort) url=$pagesort ;; esac
  save "$work/big.csv" "$url" CSV all "$sorted"
  [ "$(head -1 "$work/big.csv" | tr -d '\r')" = "COLUMN 0,id,name,price,made" ] ||
    { echo "FAIL: $host: the columns of all rows: $(head -1 "$work/big.csv")"; fail=1; }
  tail -n +2 "$work/big.csv" | tr -d '\r' | cut -d, -f1-3 >"$work/got.csv"
  cmp -s "$want" "$work/got.csv" ||
    { echo "FAIL: $host: all 3,001 rows are not there in the sort order ($(wc -l <"$work/got.csv") lines)"; fail=1; }
  save "$work/big.xlsx" "$url" XLSX all "$sorted"
  $py -c "import openpyxl,sys
rows=[[c.value for c in r][:3] for r in openpyxl.load_workbook(sys.argv[1], read_only=True).active.iter_rows(min_row=2)]
want=[[int(a),int(b),c] for a,b,c in (l.rstrip('\n').split(',') for l in open(sys.argv[2]))]
sys.exit(0 if rows==want else 1)" "$work/big.xlsx" "$want" || { echo "FAIL: $host: the .xlsx of all rows"; fail=1; }
  save "$work/big.xls" "$url" XLS all "$sorted"
  $py -c "import xlrd,sys
s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
rows=[[int(s.cell_value(r,0)),int(s.cell_value(r,1)),s.cell_value(r,2)] for r in range(1,s.nrows)]
want=[[int(a),int(b),c] for a,b,c in (l.rstrip('\n').split(',') for l in open(sys.argv[2]))]
sys.exit(0 if rows==want else 1)" "$work/big.xls" "$want" || { echo "FAIL: $host: the .xls of all rows"; fail=1; }
done
# The whole result is the filtered one, in every sort key's order (made, then name descending).
$py - "$db" >"$work/want-filtered.csv" <<'EOF'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute(
    "select id, name from items where price between 500 and 1000 order by made, name desc").fetchall()
for n, (i, name) in enumerate(rows, 1):
    print("%d,%d,%s" % (n, i, name))
EOF
for host in web cgi; do
  case $host in web) url=$web ;; cgi) url=$cgi ;; esac
  save "$work/filtered.csv" "$url" CSV all "&GFilter_3=500..1000&GSortASC_4.x=0&GSortDESC_2.x=0"
  tail -n +2 "$work/filtered.csv" | tr -d '\r' | cut -d, -f1-3 >"$work/got-filtered.csv"
  cmp -s "$work/want-filtered.csv" "$work/got-filtered.csv" ||
    { echo "FAIL: $host: all rows of a filtered result sorted by two keys ($(wc -l <"$work/got-filtered.csv") lines)"; fail=1; }
done
save "$work/chunked.csv" "$web" CSV all
grep -qi '^transfer-encoding: chunked' "$work/chunked.csv.h" ||
  { echo "FAIL: vxgrid-serve did not send all rows chunked:"; cat "$work/chunked.csv.h"; fail=1; }
# The page still holds its page.
save "$work/page.csv" "$web" CSV page "$sorted"
[ "$(wc -l <"$work/page.csv")" = 11 ] || { echo "FAIL: the page's download holds $(wc -l <"$work/page.csv") lines"; fail=1; }

# ---- No row-number column unless it is shown ----
start_serve plain --table items --config "$work/no-numbers.ini" "$db"
save "$work/plain.csv" "$plain" CSV all
[ "$(head -1 "$work/plain.csv" | tr -d '\r')" = "id,name,price,made" ] && [ "$(wc -l <"$work/plain.csv")" = 3002 ] ||
  { echo "FAIL: all rows without the row numbers: $(head -1 "$work/plain.csv")"; fail=1; }

# ---- Over the limit: a message page, no file ----
start_serve limited --table items --max-download-rows 3000 "$db"
cgi_ini items $'MaxDownloadRows=3000\r\n'
for url in "$limited" "$cgi"; do
  for kind in CSV XLS; do
    save "$work/over" "$url" $kind all
    if grep -qi '^content-disposition' "$work/over.h" || ! grep -q 'holds at most 3,000' "$work/over"; then
      echo "FAIL: $url $kind: over the limit:"; head -5 "$work/over.h"; head -c 300 "$work/over"; fail=1
    fi
  done
done
cgi_ini items

# ---- An error in the middle: the table dropped while its rows are sent ----
# 1,000,000 rows (30 MB of CSV) taken slowly, so that the table goes before the last window is read.
$py - "$work/drop.db" <<'EOF'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("create table g(id integer primary key, t text)")
c.executemany("insert into g values(?,?)", ((i, "row %d padded out a little" % i) for i in range(1, 1000001)))
c.commit()
EOF
cp "$work/drop.db" "$work/drop2.db"
drop_later() {  # DB: drops table g half a second from now
  (sleep 0.5; $py -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1], timeout=30); c.execute('drop table g'); c.commit()" "$1") &
}
ends_cut() {  # WHAT FILE: the file's last line says it broke off, once
  tail -n 1 "$2" | grep -q '^\*\*\* The download broke off here and is incomplete: ' &&
    [ "$(grep -c 'broke off here' "$2")" = 1 ] ||
    { echo "FAIL: $1: a download cut short does not say so at its end: $(tail -c 120 "$2")"; fail=1; }
}
start_serve dropping --table g "$work/drop.db"
drop_later "$work/drop.db"
code=0
curl -s --limit-rate 2M -o "$work/cut.csv" --data "GName=Grid1&GSave=CSV&GSaveRows=all&GSAVEAS.x=1&GSAVEAS.y=1" \
  "$dropping" || code=$?
# 18: the server closed the connection before the chunked body's end.
[ "$code" = 18 ] || { echo "FAIL: vxgrid-serve: a download cut short ended with curl status $code"; fail=1; }
ends_cut vxgrid-serve "$work/cut.csv"
mkdir -p "$work/cgi"
install -m 0755 "$build/hosts/cgi/vxgrid.cgi" "$work/cgi/vxgrid.cgi"
printf '[Grid]\r\nSource=%s\r\nTable=g\r\n' "$work/drop2.db" >"$work/cgi/vxgrid.cgi.ini"
body="GName=Grid1&GSave=CSV&GSaveRows=all&GSAVEAS.x=1&GSAVEAS.y=1"
drop_later "$work/drop2.db"
printf '%s' "$body" | env -i REQUEST_METHOD=POST CONTENT_LENGTH=${#body} CONTENT_TYPE=application/x-www-form-urlencoded \
  SCRIPT_NAME=/cgi-bin/vxgrid.cgi REMOTE_ADDR=127.0.0.1 "$work/cgi/vxgrid.cgi" 2>"$work/cgi.err" |
  $py -c "import sys, time
out = open(sys.argv[1], 'wb')
while b := sys.stdin.buffer.read(65536):
    out.write(b)
    time.sleep(0.03)" "$work/cut-cgi.csv"
ends_cut vxgrid.cgi "$work/cut-cgi.csv"
grep -q 'The download broke off' "$work/cgi.err" || { echo "FAIL: vxgrid.cgi logged no broken download"; fail=1; }

# ---- The classic switch: no choice, and all rows is not taken from the form ----
start_serve classic --table items --classic "$db"
curl -s -o "$work/classic.html" "$classic"
curl -s -o "$work/web.html" "$web"
grep -q GSaveRows "$work/classic.html" && { echo "FAIL: the classic save box asks for the rows"; fail=1; }
grep -q 'NAME="GSaveRows"' "$work/web.html" || { echo "FAIL: the save box does not ask for the rows"; fail=1; }
save "$work/classic.csv" "$classic" TXT all
[ "$(wc -l <"$work/classic.csv")" = 11 ] || { echo "FAIL: classic: GSaveRows=all was taken"; fail=1; }

[ "$fail" = 0 ] && echo "all-rows downloads: all passed"
exit "$fail"
