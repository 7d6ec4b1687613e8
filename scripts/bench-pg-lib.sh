# What the PostgreSQL benchmarks share (sourced by bench-postgres.sh and bench-edit.sh): a server of
# their own under the build directory, a table of 1,000,000 rows, and vxgrid-serve on it.
#   bench_pg_start DIR [SQL]   starts the server in DIR (stopped again at exit), makes the database
#                              bench with the table items filled, runs SQL on it (an index), and
#                              sets $db to its connection string
#   bench_serve ARGS...        starts vxgrid-serve ARGS on $db and sets $base to its address (each
#                              server started is stopped at exit; $pid is the last one's)
# The caller sets $repo and $serve.
pid=
pids=()
bench_dir=
bench_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  [ -n "$bench_dir" ] && bash "$repo/tests/pg/pg-server.sh" stop "$bench_dir"
}
trap bench_cleanup EXIT
trap 'exit 1' INT TERM HUP

bench_pg_start() {
  bench_dir=$1
  bash "$repo/tests/pg/pg-server.sh" start "$bench_dir"
  local admin
  admin=$(cat "$bench_dir/conninfo")
  db=${admin/\/\/\/postgres/\/\/\/bench}
  psql -X -q "$admin" -c "CREATE DATABASE bench"
  echo "filling 1,000,000 rows..."
  psql -X -q -v ON_ERROR_STOP=1 "$db" <<SQL
CREATE TABLE items ("Id" integer PRIMARY KEY, "Name" varchar(40), "City" varchar(20), "Price" numeric(10, 2),
                    "Stock" integer);
INSERT INTO items SELECT i, 'Item ' || md5(i::text), 'City ' || (i % 97), (i % 1000) / 4.0, i % 50
  FROM generate_series(1, 1000000) i;
${2:-}
VACUUM ANALYZE items;
SQL
}

bench_serve() {
  local out="$bench_dir/serve-${#pids[@]}.out"
  "$serve" --port 0 "$@" "$db" >"$out" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do grep -q "at http://" "$out" && break; sleep 0.1; done
  base=$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$out")
  base=${base%/}
  [ -n "$base" ] || { cat "$out"; exit 1; }
}
