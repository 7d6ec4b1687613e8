#!/usr/bin/env python3
"""vxgrid-serve on a PostgreSQL cluster of its own, which this test stops and starts again.

1. Names: "MixedCase" and mixedcase are each served, edited and deleted from as themselves, a
   name that only letter case could pick is 404, sales.orders is served and edited, and a table
   made after the server started is served without a restart.
2. A row another session holds locked: the edit answers within the lock timeout with a message
   in the error box, and the row is left alone.
3. The cluster stops while clients keep asking: /healthz and the pages answer 503 (never 500),
   vxgrid.cgi too; a second server started meanwhile waits for the database and serves once it
   is back; once /healthz says 200 again, no request fails, nor after a restart while the
   server was idle.
4. A database that never comes: the server tries for --wait-db seconds, one line an attempt,
   and exits with a message and a non-zero status.

usage: serve_outages.py BUILD_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

build, work = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
serve = os.path.join(build, "hosts/serve/vxgrid-serve")
cgi = os.path.join(build, "hosts/cgi/vxgrid.cgi")
cluster = os.path.join(work, "server")
HIDDEN = re.compile(r'<INPUT TYPE="?HIDDEN"? NAME="([^"]*)" VALUE="([^"]*)">')
ERROR_BOX = "color: #FFFFE0;background-color: #C00000;"
failures = []
servers = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def pg_server(command):
    subprocess.run(["bash", os.path.join(here, "pg-server.sh"), command, cluster], check=True)


def psql(sql):
    return subprocess.run(["psql", "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", conninfo, "-c", sql],
                          check=True, capture_output=True, text=True).stdout.strip()


def request(url, data=None, headers=None):
    """(status, body) of one request; a refused connection is status 0."""
    req = urllib.request.Request(url, data=data, headers=headers or {})
    try:
        with urllib.request.urlopen(req, timeout=30) as r:
            return r.status, r.read().decode()
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode()
    except OSError as e:
        return 0, str(e)


def start_serve(*args):
    """A vxgrid-serve process and a function that waits for its address."""
    p = subprocess.Popen([serve, "--port", "0", *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    servers.append(p)
    lines = []

    def address(timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            line = p.stdout.readline()
            if not line:
                break
            lines.append(line)
            m = re.search(r" at (http://\S+?)/?$", line.strip())
            if m:
                threading.Thread(target=p.stdout.read, daemon=True).start()
                return m.group(1).rstrip("/")
        print("".join(lines))
        sys.exit("vxgrid-serve did not start")

    return p, address, lines


def post_edit(base, path, page, extra):
    form = page[page.find('<FORM NAME="Grid1_TABLE"'):]
    form = form[:form.find("</FORM>")]
    fields = [(n, v.replace("&quot;", '"').replace("&amp;", "&")) for n, v in HIDDEN.findall(form)]
    data = urllib.parse.urlencode(fields + extra).encode()
    return request(base + path, data, {"Origin": base})


def update(cell, value):
    return [(cell, value), ("GUPDATE.x", "1"), ("GUPDATE.y", "1")]


try:
    pg_server("start")
    admin = open(os.path.join(cluster, "conninfo")).read().strip()
    conninfo = admin
    psql('CREATE TABLE "MixedCase" (id integer PRIMARY KEY, v text);'
         "CREATE TABLE mixedcase (id integer PRIMARY KEY, v text);"
         "INSERT INTO \"MixedCase\" VALUES (1, 'upper one'), (2, 'upper two');"
         "INSERT INTO mixedcase VALUES (1, 'lower one'), (2, 'lower two');"
         "CREATE SCHEMA sales; CREATE TABLE sales.orders (id serial PRIMARY KEY, item text);"
         "INSERT INTO sales.orders (item) VALUES ('anvil'), ('rope');"
         "CREATE TABLE items (id integer PRIMARY KEY, name text);"
         "INSERT INTO items SELECT i, 'item ' || i FROM generate_series(1, 500) i")
    _, address, _ = start_serve("--edit", "--lock-timeout", "1", "--table", "items", conninfo)
    base = address()

    # 1. Names.
    psql("CREATE TABLE later (id integer PRIMARY KEY, v text); INSERT INTO later VALUES (1, 'made later')")
    status, page = request(base + "/t/later")
    check(status == 200 and "made later" in page, "a table made after start: %d" % status)
    for path, own, other in [("/t/MixedCase", "upper one", "lower one"), ("/t/mixedcase", "lower one", "upper one")]:
        status, page = request(base + path)
        check(status == 200 and own in page and other not in page, "%s does not show its own rows" % path)
        status, page = post_edit(base, path, page, update("GCELL_0_1", "edited " + path))
        check(status == 200 and ERROR_BOX not in page, "the edit of %s was refused" % path)
    check(psql('SELECT v FROM "MixedCase" WHERE id = 1') == "edited /t/MixedCase", '"MixedCase" was not edited')
    check(psql("SELECT v FROM mixedcase WHERE id = 1") == "edited /t/mixedcase", "mixedcase was not edited")
    status, page = request(base + "/t/mixedcase")
    status, page = post_edit(base, "/t/mixedcase", page, [("GDEL.x", "1"), ("GDEL.y", "1")])
    check(psql("SELECT count(*) FROM mixedcase") == "1" and psql('SELECT count(*) FROM "MixedCase"') == "2",
          "a delete in mixedcase did not remove exactly its own row")
    check(request(base + "/t/MIXEDCASE")[0] == 404, "a name only letter case tells apart was served")
    status, page = request(base + "/t/sales.orders")
    check(status == 200 and "anvil" in page, "sales.orders is not served: %d" % status)
    check('"/t/sales.orders"' in page, "no link to sales.orders")
    status, page = post_edit(base, "/t/sales.orders", page, update("GCELL_0_1", "hammer"))
    check(psql("SELECT item FROM sales.orders WHERE id = 1") == "hammer", "sales.orders was not edited")

    # 2. A row locked by another session.
    holder = subprocess.Popen(["psql", "-X", "-q", conninfo], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, text=True)
    holder.stdin.write("BEGIN; UPDATE items SET name = 'held' WHERE id = 1;\n")
    holder.stdin.flush()
    for _ in range(100):
        if psql("SELECT count(*) FROM pg_stat_activity WHERE state = 'idle in transaction'") != "0":
            break
        time.sleep(0.05)
    status, page = request(base + "/")
    started = time.time()
    status, page = post_edit(base, "/", page, update("GCELL_0_1", "typed while locked"))
    took = time.time() - started
    check(took < 4, "the edit of a locked row took %.1f s with a lock timeout of 1 s" % took)
    check(status == 200 and ERROR_BOX in page and "LOCK TIMEOUT" in page.upper(),
          "the edit of a locked row answered %d without the message" % status)
    holder.stdin.write("ROLLBACK;\n")
    holder.stdin.close()
    holder.wait(timeout=20)
    check(psql("SELECT name FROM items WHERE id = 1") == "item 1", "the locked row was changed")

    # 3. The cluster stops and starts again while clients ask.
    phase = ["up"]
    seen = {"up": [], "down": [], "back": []}
    stop = threading.Event()

    def client(n):
        i = 0
        while not stop.is_set():
            at = phase[0]
            status, _ = request(base + ("/t/items?GName=Grid1&GPage=%d&GRPP=40" % (1 + (n + i) % 12)))
            seen[at].append(status)
            i += 1

    clients = [threading.Thread(target=client, args=(n,)) for n in range(6)]
    for t in clients:
        t.start()
    time.sleep(0.5)
    pg_server("pause")
    phase[0] = "down"
    status, body = request(base + "/healthz")
    check(status == 503 and "<" not in body, "/healthz while the database is down: %d %r" % (status, body[:80]))
    cgi_dir = os.path.join(work, "cgi")
    os.makedirs(cgi_dir, exist_ok=True)
    shutil.copy(cgi, os.path.join(cgi_dir, "vxgrid.cgi"))
    with open(os.path.join(cgi_dir, "vxgrid.cgi.ini"), "w") as f:
        f.write("[Grid]\nSource=%s\nTable=items\n" % conninfo)
    out = subprocess.run([os.path.join(cgi_dir, "vxgrid.cgi")], env={"REQUEST_METHOD": "GET"},
                         capture_output=True, timeout=30).stdout.decode()
    check(out.startswith("Status: 503"), "vxgrid.cgi while the database is down: %r" % out[:40])
    waiter, waiter_address, waiter_lines = start_serve("--wait-db", "30", conninfo)
    time.sleep(1.5)
    pg_server("resume")
    deadline = time.time() + 20
    while time.time() < deadline and request(base + "/healthz")[0] != 200:
        time.sleep(0.1)
    phase[0] = "back"
    time.sleep(2)
    stop.set()
    for t in clients:
        t.join()
    check(all(s in (200, 503) for s in seen["down"]), "answers while down: %s" % sorted(set(seen["down"])))
    check(len(seen["back"]) > 20 and all(s == 200 for s in seen["back"]),
          "after the restart %d of %d requests failed" % (sum(s != 200 for s in seen["back"]), len(seen["back"])))
    # A restart while the server is idle: every worker thread's kept connection is dead.
    pg_server("pause")
    pg_server("resume")
    statuses = []
    workers = [threading.Thread(target=lambda: statuses.extend(request(base + "/t/items")[0] for _ in range(4)))
               for _ in range(6)]
    for t in workers:
        t.start()
    for t in workers:
        t.join()
    check(statuses == [200] * 24, "after a restart while idle: %s" % statuses)
    second = waiter_address()
    check(request(second + "/")[0] == 200, "the server that waited for the database does not serve")
    check(any("attempt 1" in line for line in waiter_lines), "no log line for the attempts: %s" % waiter_lines)
    print("requests: %d before, %d while down (%d answered 503), %d after the restart" % (
        len(seen["up"]), len(seen["down"]), seen["down"].count(503), len(seen["back"])))

    # 4. A database that never comes.
    started = time.time()
    gone = subprocess.run([serve, "--port", "0", "--wait-db", "2", "postgresql:///x?host=%s/none&user=x" % work],
                          capture_output=True, text=True, timeout=60)
    took = time.time() - started
    check(gone.returncode != 0 and 1.5 < took < 15, "gave up with status %d after %.1f s" % (gone.returncode, took))
    check(gone.stderr.count("does not answer (attempt") >= 2 and "gave up after" in gone.stderr,
          "the start-up attempts are not logged: %s" % gone.stderr)
finally:
    for p in servers:
        p.terminate()
    for p in servers:
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
    pg_server("stop")

sys.exit(1 if failures else 0)
