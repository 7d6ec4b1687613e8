#!/usr/bin/env bash
# The classic switch: a walk through both hosts (vxgrid-serve --classic over HTTP, vxgrid.cgi with
# Classic=true run as a CGI program) writes, step by step, the style sheet and grid fragment that
# the library alone writes with its own defaults (plain_grid, the goldens in golden/classic),
# byte for byte once the hidden record-key fields are taken out (the hosts keep protecting
# records under the switch). Without the switch the hosts' markup differs.
# A golden differing from plain_grid's output is rewritten only under VX_UPDATE_GOLDENS=1
# (scripts/update-goldens.sh), and the test then fails.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: classic_walk.sh BUILD_DIR}" && pwd)
plain="$build/tests/hosts/plain_grid"
goldens="$repo/tests/hosts/golden/classic"
source "$repo/tests/hosts/lib.sh"
host_test_init classic
fail=0

# Customers (two a page; 1 has three orders, two a page) with their orders, and the statuses an
# order's Status is picked from.
sqlite3 "$work/fixture.db" "
CREATE TABLE customers (Id INTEGER PRIMARY KEY, Company VARCHAR(30) NOT NULL, Credit CURRENCY,
  Active BOOLEAN, Notes MEMO);
INSERT INTO customers VALUES (1, 'Nordic Timber', 5000, 1, 'pays late'), (2, 'Alpine Dairy', 1250.5, 0, NULL),
  (3, 'Harbour & Co', 9000, 1, '<b>key account</b>'), (4, 'Café Müller', 300, 1, ''), (5, 'Zenith Tools', 0, 0, NULL);
CREATE TABLE orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER NOT NULL, Status VARCHAR(12), Amount CURRENCY);
INSERT INTO orders VALUES (1, 1, 'NEW', 120.5), (2, 1, 'SHIPPED', 80), (3, 1, 'NEW', 14.25), (4, 2, 'SHIPPED', 99),
  (5, 3, 'NEW', 1000);
CREATE TABLE statuses (Code VARCHAR(12) PRIMARY KEY, Description VARCHAR(30));
INSERT INTO statuses VALUES ('NEW', 'New order'), ('SHIPPED', 'Shipped');"

# Every request names the page identifier, which a first visit would otherwise get at random.
G=0123ABCD-0000-4000-8000-000000000001
# The hidden blocks the pages write: the detail's (Grid2, page P) and the master's head.
d() { echo "GName=Grid2&GPage=${1:-1}&GRPP=2&GGLYPHON.x=0&GGLYPHON.y=0"; }
m="GName=Grid1&GUID=$G"
# Sorted by Company, columns 0 to 3 chosen (Active and Notes hidden).
sorted="GSortASC_2.x=0&GSortASC_2.y=0&GCHECKON.x=0&GCHECKON.y=0&GSel=0&GSel=1&GSel=2&GSel=3"
# The walk: NAME SITE METHOD FIELDS, each step what the page of the step before posts when the
# user clicks (site "view": no edit controls; "edit": edit controls and a pick list).
steps=(
  "01-first-page view GET $m"
  "02-next-page view POST $(d)&$m&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo0.x=0&GRecNo0.y=0&GPage=1&GOf=3&GRPP=2&GNEXT.x=5&GNEXT.y=7"
  "03-sort view POST $(d)&$m&GPage=2&GRPP=2&GRecNo2.x=0&GRecNo2.y=0&GSortASC_2.x=4&GSortASC_2.y=5"
  "04-columns-shown view POST $(d)&$m&GPage=2&GRPP=2&GRecNo2.x=0&GRecNo2.y=0&GSortASC_2.x=0&GSortASC_2.y=0&GCHECKON.x=6&GCHECKON.y=6"
  "05-columns-chosen view POST $(d)&$m&GPage=2&GRPP=2&GRecNo2.x=0&GRecNo2.y=0&GSortASC_2.x=0&GSortASC_2.y=0&GCHECKON.x=0&GCHECKON.y=0&GSel=0&GSel=1&GSel=2&GSel=3&GCHECKDO.x=3&GCHECKDO.y=3"
  "06-record view POST $(d)&$m&GPage=2&GRPP=2&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo2.x=0&GRecNo2.y=0&$sorted&GRecNo3.x=6&GRecNo3.y=8"
  "07-detail-next view POST $m&GPage=2&GRPP=2&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo3.x=0&GRecNo3.y=0&$sorted&GName=Grid2&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo0.x=0&GRecNo0.y=0&GPage=1&GOf=2&GRPP=2&GNEXT.x=5&GNEXT.y=5"
  "08-sum view POST $(d 2)&$m&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo3.x=0&GRecNo3.y=0&GCHECKON.x=0&GCHECKON.y=0&GSel=0&GSel=1&GSel=2&GSel=3&GPage=2&GOf=3&GRPP=2&GSUM.x=9&GSUM.y=9"
  "09-edit-page edit GET $m"
  "10-update edit POST $(d)&$m&GPage=1&GRPP=2&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo0.x=0&GRecNo0.y=0&GCELL_0_1=Nordic+Timber+AS&GCELL_0_2=5100&GCELL_0_3=on&GCELL_0_4=pays+on+time&GUPDATE.x=4&GUPDATE.y=4"
  "11-add edit POST $(d)&$m&GPage=1&GRPP=2&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo0.x=0&GRecNo0.y=0&GADD.x=4&GADD.y=4"
  "12-add-saved edit POST GName=Grid2&GPage=1&GRPP=2&$m&GPage=1&GRPP=2&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo0.x=0&GRecNo0.y=0&GCELL_-1_1=Quay+Fish&GCELL_-1_2=75&GCELL_-1_3=on&GCELL_-1_4=new&GUPDATEADD=1&GUPDATE.x=4&GUPDATE.y=4"
  "13-delete edit POST $(d)&$m&GPage=3&GRPP=2&GGLYPHON.x=0&GGLYPHON.y=0&GRecNo5.x=0&GRecNo5.y=0&GDEL.x=4&GDEL.y=4"
)

# The style sheet and the grid fragment of a host's page (its HTTP or CGI head, the page's own
# head lines, the table links and the page's end left out), without the record-key fields.
markup_of() {  # PAGE
  awk '/^<\/STYLE>\r$/ { css = 0 } css { print } /^\.VXLinks / { css = 1 }
       body && !/^<P CLASS="VXLinks">/ { line[n++] = $0 } /^<BODY>\r$/ { body = 1 }
       END { for (i = 0; i < n - 2; i++) print line[i] }' "$1" |
    { grep -v '^<INPUT TYPE="HIDDEN" NAME="GRecKey[0-9]*" VALUE="[^"]*">.$' || true; }
}
# The record-key fields of a page, as its data form posts them.
record_keys() {  # PAGE
  { grep -o 'NAME="GRecKey[0-9]*" VALUE="[^"]*"' "$1" || true; } | sed 's/NAME="\([^"]*\)" VALUE="\([^"]*\)"/\&\1=\2/' |
    tr -d '\n'
}

# ---- the programs of each site: a data copy of their own, a marker directory of their own ----
declare -A url
declare -A edit_flag=([view]=0 [edit]=1) edit_key=([view]=false [edit]=true)
for site in view edit; do
  for who in plain serve cgi serve-defaults; do
    mkdir -p "$work/$site-$who"
    cp "$work/fixture.db" "$work/$site-$who/data.db"
  done
  common=(--table customers --detail orders:CustomerId=Id --rows 2 --detail-rows 2)
  [ $site = edit ] && common+=(--edit --pick Status=statuses:Description:Code)
  start_serve "url_$site" --classic "${common[@]}" --markers "$work/$site-serve" "$work/$site-serve/data.db"
  url[$site]=$(eval echo "\$url_$site")
  start_serve "url_defaults_$site" "${common[@]}" --markers "$work/$site-serve-defaults" \
    "$work/$site-serve-defaults/data.db"
  url[$site-defaults]=$(eval echo "\$url_defaults_$site")
  install -m 0755 "$build/hosts/cgi/vxgrid.cgi" "$work/$site-cgi/vxgrid.cgi"
  printf '[Grid]\r\nClassic=true\r\nSource=data.db\r\nTable=customers\r\nDetail=orders:CustomerId=Id\r\nRowsPerPage=2\r\nDetailRowsPerPage=2\r\nMarkers=.\r\nEdit=%s\r\nPick=Status=statuses:Description:Code\r\n' \
    "${edit_key[$site]}" >"$work/$site-cgi/vxgrid.cgi.ini"
done

# One request to one program: run_step WHO SITE METHOD FIELDS OUT. The CGI programs get no
# SCRIPT_NAME, so that their forms' actions are those of vxgrid-serve (which has none to give).
run_step() {
  local who=$1 site=$2 method=$3 fields=$4 out=$5 query="" body=""
  if [ "$method" = GET ]; then query=$fields; else body=$fields; fi
  case $who in
    plain)
      printf '%s' "$body" | env -i REQUEST_METHOD="$method" QUERY_STRING="$query" CONTENT_LENGTH=${#body} \
        TMPDIR="$work/$site-plain" "$plain" "$work/$site-plain/data.db" 2 2 "${edit_flag[$site]}" >"$out" ;;
    cgi)
      printf '%s' "$body" | (cd "$work/$site-cgi" && env -i REQUEST_METHOD="$method" QUERY_STRING="$query" \
        CONTENT_LENGTH=${#body} CONTENT_TYPE=application/x-www-form-urlencoded REMOTE_ADDR=127.0.0.1 \
        "$work/$site-cgi/vxgrid.cgi") >"$out" ;;
    serve | serve-defaults)
      local base=${url[$site]}
      [ $who = serve-defaults ] && base=${url[$site-defaults]}
      if [ "$method" = GET ]; then
        curl -s -o "$out" "$base?$query"
      else
        curl -s -o "$out" -H 'Content-Type: application/x-www-form-urlencoded' --data-binary "$body" "$base"
      fi ;;
  esac
}

# Where Actual differs from Want: the first differing line of each.
show_difference() {  # WANT ACTUAL
  diff <(tr -d '\r' <"$1") <(tr -d '\r' <"$2") | head -6 | cut -c1-300 || true
}

mkdir -p "$goldens"
for step in "${steps[@]}"; do
  read -r name site method fields <<<"$step"
  golden="$goldens/$name.html"
  for who in plain serve cgi; do
    out="$work/$site-$who/$name.html"
    # An edit page's data form posts the keys of its records back (they land in the master's
    # section, which every edit step ends with).
    extra=""
    if [ "$method" = POST ] && [ -e "$work/$site-$who/last.html" ]; then extra=$(record_keys "$work/$site-$who/last.html"); fi
    run_step "$who" "$site" "$method" "$fields$extra" "$out"
    cp "$out" "$work/$site-$who/last.html"
    if [ $who = plain ]; then
      if [ "${VX_UPDATE_GOLDENS:-}" = 1 ] && ! cmp -s "$out" "$golden"; then
        cp "$out" "$golden"
        echo "FAIL: $name: rewrote golden tests/hosts/golden/classic/$name.html"
        fail=1
      elif [ ! -e "$golden" ]; then
        echo "FAIL: $name: missing golden tests/hosts/golden/classic/$name.html (scripts/update-goldens.sh makes it)"
        fail=1
      elif ! cmp -s "$out" "$golden"; then
        echo "FAIL: $name: the library alone no longer writes tests/hosts/golden/classic/$name.html:"
        show_difference "$golden" "$out"
        fail=1
      fi
    else
      markup_of "$out" >"$out.markup"
      if ! cmp -s "$out.markup" "$golden"; then
        echo "FAIL: $name: $who under the classic switch differs from the library alone:"
        show_difference "$golden" "$out.markup"
        fail=1
      fi
    fi
  done
done

# Without the switch vxgrid-serve writes its own markup: GET forms for a view, the Enter button
# on an edit page.
for check in "1 METHOD=\"GET\"" "8 NAME=\"GUPDATE\" SRC=\"/img/Gt.gif\""; do
  read -r index mark <<<"$check"
  read -r name site method fields <<<"${steps[$index]}"
  page="$work/$site-serve-defaults/$name.html"
  run_step serve-defaults "$site" "$method" "$fields" "$page"
  markup_of "$page" >"$page.markup"
  if cmp -s "$page.markup" "$goldens/$name.html" || ! grep -qF "$mark" "$page.markup"; then
    echo "FAIL: $name: vxgrid-serve without --classic does not write its own markup ($mark)"
    fail=1
  fi
done

[ "$fail" = 0 ] && echo "classic switch: both hosts write the library's markup"
exit "$fail"
