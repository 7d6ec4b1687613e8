#!/usr/bin/env bash
# cmake --install into a fresh prefix, then what a user of the installed tree does: build the
# examples with find_package(vxgrid) and with pkg-config, run them, and serve a page with the
# installed vxgrid-serve, its images found in the prefix without --images.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: install.sh BUILD_DIR}" && pwd)
source "$repo/tests/hosts/lib.sh"
source "$repo/tests/package/lib.sh"
host_test_init package-install
prefix=$work/prefix
fail=0

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The library: versioned, with its SONAME; only public headers, and they compile on their own.
lib=$(ls "$prefix"/lib*/libvxgrid.so.*.*.* 2>/dev/null | head -1)
soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libvxgrid.so.0 ] || { echo "FAIL: SONAME of $lib is '$soname'"; fail=1; }
[ -e "$prefix/include/vxgrid/VXHTMLGrid.h" ] || { echo "FAIL: no include/vxgrid/VXHTMLGrid.h"; fail=1; }
(cd "$prefix/include" && find vxgrid -name '*.h' | sort | sed 's/.*/#include "&"/') >"$work/all_headers.cpp"
g++ -std=c++20 -fsyntax-only \
  -I"$prefix/include" "$work/all_headers.cpp" 2>"$work/headers.err" ||
  { echo "FAIL: the installed headers do not compile on their own:"; head -20 "$work/headers.err"; fail=1; }

# The examples through find_package.
if cmake -S "$repo/examples" -B "$work/examples" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/examples.log" 2>&1 &&
   cmake --build "$work/examples" >>"$work/examples.log" 2>&1; then
  "$work/examples/sample_grid" >"$work/sample.html"
  grep -q "Banana" "$work/sample.html" || { echo "FAIL: sample_grid printed no grid"; fail=1; }
else
  echo "FAIL: the examples do not build with find_package(vxgrid):"; tail -30 "$work/examples.log"; fail=1
fi

# table_cgi through pkg-config, run as a web server runs a CGI program.
export PKG_CONFIG_PATH=$(dirname "$(ls "$prefix"/lib*/pkgconfig/vxgrid.pc)")
if g++ -std=c++20 -o "$work/table_cgi" "$repo/examples/table_cgi.cpp" $(pkg-config --cflags --libs vxgrid) \
     -Wl,-rpath,"$(dirname "$lib")" 2>"$work/pkgconfig.err"; then
  sqlite3 "$work/fruit.db" "CREATE TABLE fruit(Name TEXT, Price REAL); INSERT INTO fruit VALUES ('Quince', 1.5);"
  env -i REQUEST_METHOD=GET QUERY_STRING= VXGRID_DB="$work/fruit.db" VXGRID_TABLE=fruit "$work/table_cgi" >"$work/cgi.out"
  grep -q "^Content-Type: text/html" "$work/cgi.out" && grep -q "Quince" "$work/cgi.out" ||
    { echo "FAIL: table_cgi built with pkg-config answered:"; head -c 600 "$work/cgi.out"; fail=1; }
else
  echo "FAIL: table_cgi does not build with pkg-config --cflags --libs vxgrid:"; head -30 "$work/pkgconfig.err"; fail=1
fi

# A build with libpq installs the PostgreSQL datasets too: a program reaches them through the
# installed header and library alone (libpq stays inside the library); a server that is not
# there is reported as a database error.
if [ -e "$prefix/include/vxgrid/platform/PGDataSet.h" ]; then
  cat >"$work/pg_client.cpp" <<'CPP'
#include <iostream>
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/PGDataSet.h"
int main() {
    vx::pg::TDatabase db;
    db.SetDatabaseName("postgresql:///none?host=/nonexistent&connect_timeout=2");
    try {
        db.Open();
    } catch (const vx::EDatabaseError& e) {
        std::cout << "refused: " << e.what() << "\n";
        return 0;
    }
    return 1;
}
CPP
  if g++ -std=c++20 -o "$work/pg_client" "$work/pg_client.cpp" $(pkg-config --cflags --libs vxgrid) \
       -Wl,-rpath,"$(dirname "$lib")" 2>"$work/pg_client.err"; then
    "$work/pg_client" | grep -q "^refused: Cannot connect" ||
      { echo "FAIL: a PostgreSQL client of the installed library did not report the missing server"; fail=1; }
  else
    echo "FAIL: a PostgreSQL client does not build against the installed library:"; head -30 "$work/pg_client.err"; fail=1
  fi
fi

# The installed server, moved with its prefix: it finds libvxgrid and the images by itself.
mv "$prefix" "$work/moved"
"$build/demo/vxgrid-demo-db" "$work/demo.db" >/dev/null
serve_program=$work/moved/bin/vxgrid-serve
start_serve url --table customers "$work/demo.db"
expect_page "$url" "$work/page.html" "customers" || fail=1
expect_page "${url}img/GFirstPage.gif" "$work/image.gif" "GIF8" || fail=1
exit $fail
