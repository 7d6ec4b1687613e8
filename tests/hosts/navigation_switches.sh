#!/usr/bin/env bash
# The hosts' navigation settings and their switches: forms sent with GET (or POST), the sort kept
# by the toolbars, the bounded page box (also set back on under the classic switch) and the
# separator of a .csv file, in vxgrid-serve (its options) and vxgrid.cgi run by hand (its INI
# keys); and the README naming every option and host-default key that vxgrid-serve --help lists.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: navigation_switches.sh BUILD_DIR}" && pwd)
serve="$build/hosts/serve/vxgrid-serve"
source "$repo/tests/hosts/lib.sh"
host_test_init nav
fail=0
"$build/demo/vxgrid-demo-db" "$work/demo.db" >/dev/null
printf 'Name;City;Note\r\nAnn;Oslo;a,b\r\n' >"$work/people.csv"

# ---- the README ----
for option in $("$serve" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "\`$option" "$repo/README.md" || { echo "FAIL: README does not name $option"; fail=1; }
done
# ... and every INI key of the classic switch and the host defaults that --help names.
for key in $("$serve" --help | grep -o '([A-Za-z]*=' | tr -d '(=' | sort -u); do
  grep -q -- "\`$key" "$repo/README.md" || { echo "FAIL: README does not name the INI key $key"; fail=1; }
done

# What a page shows: METHOD of its forms (8, and the two filter forms with the filter rows on),
# sort fields carried (master and detail forms: 6 without the master's toolbars, 8 with them, 2
# more in the filter forms), options of the page boxes, typed page fields.
count() { grep -o -- "$1" "$2" | wc -l; }
# The page of Next from page 1 of the customers sorted by Id, highest first, one per page.
view='GName=Grid1&GRPP=1&GSortDESC_1.x=0&GSortDESC_1.y=0&GPage=1&GNEXT.x=1&GNEXT.y=1'
expect() {  # NAME FILE METHOD SORTFIELDS EVERY-PAGE-LISTED(yes|no) [FORMS]
  local name=$1 page=$2 forms=${6:-8}
  grep -q '>399</TD>' "$page" || { echo "FAIL: $name: not the second page of the sorted view"; fail=1; }
  [ "$(count "METHOD=\"$3\"" "$page")" = "$forms" ] || { echo "FAIL: $name: forms are not all $3"; fail=1; }
  [ "$(count 'NAME="GSortDESC_1.x"' "$page")" = "$4" ] || { echo "FAIL: $name: $(count 'NAME="GSortDESC_1.x"' "$page") sort fields, want $4"; fail=1; }
  local options
  options=$(count '<OPTION VALUE="[0-9]' "$page")
  if [ "$5" = yes ] && [ "$options" -le 200 ]; then echo "FAIL: $name: $options page options, want every page"; fail=1; fi
  if [ "$5" = no ] && [ "$options" -gt 200 ]; then echo "FAIL: $name: $options page options, want at most 50 a box"; fail=1; fi
  if [ "$5" = no ] && [ "$(count 'TYPE="TEXT" NAME="GPage"' "$page")" != 2 ]; then echo "FAIL: $name: no typed page fields"; fail=1; fi
}

# ---- vxgrid-serve ----
serve_page() {  # OUT SOURCE OPTIONS...: starts the server, fetches the view, stops it
  local out=$1 source=$2; shift 2
  start_serve url "$@" "$source"
  curl -s -o "$out" "$url?$view"
  stop_serve "$served_pid"
}
detail=(--table customers --detail orders:CustomerId=Id)
serve_page "$work/s1.html" "$work/demo.db" "${detail[@]}"
expect "serve, defaults" "$work/s1.html" GET 10 no 10
serve_page "$work/s2.html" "$work/demo.db" "${detail[@]}" --post-forms --no-keep-sort --page-options 0
expect "serve, switched off" "$work/s2.html" POST 8 yes 10
# The classic switch with two defaults set back on, before and after it.
serve_page "$work/s5.html" "$work/demo.db" "${detail[@]}" --keep-sort --classic --page-options 50
expect "serve, classic with two back on" "$work/s5.html" POST 8 no
serve_page "$work/s3.html" "$work/people.csv"
grep -q '>a,b<' "$work/s3.html" || { echo "FAIL: serve: the .csv file is not read by semicolons"; fail=1; }
serve_page "$work/s4.html" "$work/people.csv" --separator comma
grep -q '>b<' "$work/s4.html" || { echo "FAIL: serve: --separator comma is not used"; fail=1; }

# ---- vxgrid.cgi, run by hand ----
mkdir -p "$work/cgi"
install -m 0755 "$build/hosts/cgi/vxgrid.cgi" "$work/cgi/vxgrid.cgi"
cgi_page() {  # OUT SOURCE EXTRA-INI-LINES
  printf '[Grid]\r\nSource=%s\r\n%s' "$2" "$3" >"$work/cgi/vxgrid.cgi.ini"
  env -i REQUEST_METHOD=GET QUERY_STRING="$view" SCRIPT_NAME=/cgi-bin/vxgrid.cgi REMOTE_ADDR=127.0.0.1 \
    "$work/cgi/vxgrid.cgi" >"$1" 2>"$work/cgi.err" || { echo "FAIL: cgi: $(cat "$work/cgi.err")"; fail=1; }
}
table=$'Table=customers\r\nDetail=orders:CustomerId=Id\r\n'
cgi_page "$work/c1.html" "$work/demo.db" "$table"
expect "cgi, defaults" "$work/c1.html" GET 10 no 10
cgi_page "$work/c2.html" "$work/demo.db" "$table"$'AddressableViews=false\r\nKeepSort=false\r\nMaxPageOptions=0\r\n'
expect "cgi, switched off" "$work/c2.html" POST 8 yes 10
cgi_page "$work/c4.html" "$work/demo.db" "$table"$'KeepSort=true\r\nClassic=true\r\nMaxPageOptions=50\r\n'
expect "cgi, classic with two back on" "$work/c4.html" POST 8 no
cgi_page "$work/c3.html" "$work/people.csv" $'Separator=comma\r\n'
grep -q '>b<' "$work/c3.html" || { echo "FAIL: cgi: Separator=comma is not used"; fail=1; }

[ "$fail" = 0 ] && echo "navigation switches: all passed"
exit "$fail"
