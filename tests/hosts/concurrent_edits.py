#!/usr/bin/env python3
"""Concurrent edits through the real forms: none is lost, none lands that was refused.

The hosts run as real processes on loopback, on one data source:
  sqlite      one vxgrid-serve --edit on an SQLite file
  text        one vxgrid-serve --edit on a TAB-separated text file
  sqlite-cgi  a vxgrid-serve and a vxgrid.cgi under lighttpd on one SQLite file
  pg          three vxgrid-serve on one PostgreSQL database (the suite's cluster)

1. Two clients post an edit of the same record at the same instant, 200 rounds: never are both
   told that their edit was saved.
2. 8 writer processes post 200 edits each, every one through the forms as a browser does (the
   record button, then the update button of the page that answered), each writer on records of
   its own and on some that all share.
Every edit appends a token of its own to the record's "val" and puts it in "last" as well, from
the values its page showed. An edit is saved only when the record still held those values, so
what a record holds at the end is its chain of saved edits: every edit the page accepted must be
in it exactly once, none that the page refused, "last" must be the chain's last token (both
fields of one edit land together), and records nobody edited are as they were.
3. (sqlite) An edit while another writer keeps the database's write lock answers with the page
   and a message in its error box, and writes nothing.

usage: concurrent_edits.py BUILD_DIR MODE [PG_SERVER_DIR]
"""
import html.parser
import multiprocessing
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

build, mode = sys.argv[1], sys.argv[2]
repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ERROR_BOX = "color: #FFFFE0;background-color: #C00000;"
WRITERS, POSTS = 8, 200
RACE_ROUNDS = 200
# Records by position: two of each writer's own, four shared, one for the race, two nobody edits.
OWN = {w: [2 * w, 2 * w + 1] for w in range(WRITERS)}
SHARED = [16, 17, 18, 19]
RACE = 20
UNTOUCHED = [21, 22]
RECORDS = 23
VAL, LAST = 2, 3  # field indexes: id, owner, val, last
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)


class FormReader(html.parser.HTMLParser):
    """The controls of the grid's data form (Grid1_TABLE), as a browser would post them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.inside = False
        self.fields = []
        self.textarea = None
        self.select = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "form":
            self.inside = a.get("name") == "Grid1_TABLE"
        elif not self.inside:
            return
        elif tag == "input":
            kind = (a.get("type") or "text").lower()
            if kind in ("hidden", "text", "password"):
                self.fields.append([a.get("name", ""), a.get("value") or ""])
            elif kind == "checkbox" and "checked" in a:
                self.fields.append([a.get("name", ""), a.get("value") or "on"])
        elif tag == "textarea":
            self.textarea = [a.get("name", ""), ""]
            self.fields.append(self.textarea)
        elif tag == "select":
            self.select = [a.get("name", ""), None]
            self.fields.append(self.select)
        elif tag == "option" and self.select is not None:
            if self.select[1] is None or "selected" in a:
                self.select[1] = a.get("value", "")

    def handle_data(self, data):
        if self.textarea is not None:
            self.textarea[1] += data

    def handle_endtag(self, tag):
        if tag == "form":
            self.inside = False
        elif tag == "textarea":
            self.textarea = None
        elif tag == "select":
            self.select = None


def form_fields(page):
    reader = FormReader()
    reader.feed(page)
    return [(n, v or "") for n, v in reader.fields]


def request(url, data=None):
    """Status and text of one GET or POST; a server error is an answer too."""
    headers = {}
    if data is not None:
        parts = urllib.parse.urlsplit(url)
        headers["Origin"] = "%s://%s" % (parts.scheme, parts.netloc)
        data = urllib.parse.urlencode(data).encode()
    req = urllib.request.Request(url, data=data, headers=headers)
    try:
        with urllib.request.urlopen(req, timeout=60) as r:
            return r.status, r.read().decode("utf-8", "replace")
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode("utf-8", "replace")


def select(url, page, record):
    """Clicks the record button of RECORD; the page that answers offers it for editing."""
    return request(url, form_fields(page) + [("GRecNo%d.x" % record, "1"), ("GRecNo%d.y" % record, "1")])


def edit_post(page, record, token):
    """The form with TOKEN appended to the record's val and put into last, as a user types it."""
    fields = form_fields(page)
    names = dict(fields)
    shown = names.get("GCELL_%d_%d" % (record, VAL))
    if shown is None:
        return None
    out = []
    for n, v in fields:
        if n == "GCELL_%d_%d" % (record, VAL):
            v = shown + " " + token
        elif n == "GCELL_%d_%d" % (record, LAST):
            v = token
        out.append((n, v))
    return out + [("GUPDATE.x", "1"), ("GUPDATE.y", "1")]


def edit(url, page, record, token):
    """From PAGE (None: GET it), selects RECORD and posts one edit of it. Returns 'accepted',
    'refused' or what went wrong, and the page that answered."""
    if page is None:
        status, page = request(url)
        if status != 200:
            return "GET answered %d" % status, None
    status, page = select(url, page, record)
    if status != 200:
        return "selecting answered %d" % status, None
    data = edit_post(page, record, token)
    if data is None:
        return "the page did not offer record %d for editing" % record, None
    status, page = request(url, data)
    result = outcome(status, page)
    return result, page if result in ("accepted", "refused") else None


def outcome(status, page):
    if status != 200 or "<FORM" not in page:
        return "the edit answered %d without a page" % status
    return "refused" if ERROR_BOX in page else "accepted"


def writer(w, urls, queue):
    rng = random.Random(w)
    log = []
    pages = {}  # the page each server answered last, which the next post starts from
    try:
        for j in range(POSTS):
            record = rng.choice(OWN[w]) if rng.random() < 0.6 else rng.choice(SHARED)
            token = "w%d.%d" % (w, j)
            # On PostgreSQL each post goes to the next server, as behind a load balancer.
            url = urls[(w + j) % len(urls)] if mode == "pg" else urls[w % len(urls)]
            result, pages[url] = edit(url, pages.get(url), record, token)
            log.append((record, token, result))
    except Exception as e:  # noqa: BLE001 - reported as this writer's failure
        log.append((-1, "", "writer %d: %r" % (w, e)))
    queue.put(log)


def race(urls):
    """Two clients, one record, the same instant; returns the log of their posts."""
    log = []
    barrier = threading.Barrier(2)
    pages = [None, None]
    results = [None, None]

    def client(c, k):
        url = urls[c % len(urls)]
        try:
            status, page = request(url)
            status, page = select(url, page, RACE)
            data = edit_post(page, RACE, "r%d.%d" % (c, k))
            barrier.wait(timeout=60)
            results[c] = "no edit form" if data is None else outcome(*request(url, data))
        except Exception as e:  # noqa: BLE001
            barrier.abort()
            results[c] = repr(e)

    one = both = 0
    for k in range(RACE_ROUNDS):
        threads = [threading.Thread(target=client, args=(c, k)) for c in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        both += results == ["accepted", "accepted"]
        one += results.count("accepted") == 1
        for c in range(2):
            check(results[c] in ("accepted", "refused"), "race round %d client %d: %s" % (k, c, results[c]))
            log.append((RACE, "r%d.%d" % (c, k), results[c]))
    print("race: %d of %d rounds with one edit accepted, %d with both" % (one, RACE_ROUNDS, both), flush=True)
    check(both == 0, "in %d rounds both edits were accepted" % both)
    check(one > 0, "no race edit was accepted")
    return log


def verify(rows, log):
    """rows: position -> (owner, val, last) as stored now."""
    accepted = {}
    refused = set()
    for record, token, result in log:
        if result == "accepted":
            accepted.setdefault(record, []).append(token)
        elif result == "refused":
            refused.add(token)
        else:
            check(False, "post %s: %s" % (token, result))
    lost = wrong = 0
    for p in range(RECORDS):
        owner, val, last = rows.get(p, (None, None, None))
        check(owner == "o%d" % p, "record %d: owner is %r" % (p, owner))
        chain = (val or "").split(" ")
        check(chain[0] == "v%d" % p, "record %d: val %r does not start as it did" % (p, val))
        tokens = chain[1:]
        want = accepted.get(p, [])
        missing = sorted(set(want) - set(tokens))
        extra = [t for t in tokens if t not in want]
        dup = len(tokens) != len(set(tokens))
        lost += len(missing)
        wrong += len(extra) + (1 if dup else 0)
        check(not missing, "record %d: accepted edits lost: %s" % (p, missing[:5]))
        check(not extra, "record %d: edits stored that were refused or never made: %s" % (p, extra[:5]))
        check(not dup, "record %d: an edit stored twice" % p)
        check(last == (tokens[-1] if tokens else "l%d" % p),
              "record %d: last is %r but the chain ends with %r (fields of two edits mixed)" % (p, last, chain[-1]))
        if p in UNTOUCHED:
            check(val == "v%d" % p and last == "l%d" % p, "untouched record %d changed" % p)
    n_acc = sum(len(v) for v in accepted.values())
    print("%s: %d edits accepted, %d refused with a message; %d lost, %d wrong" % (
        mode, n_acc, len(refused), lost, wrong), flush=True)
    check(n_acc > 0, "no edit was accepted")


# ---- the data sources and servers ----

work = tempfile.mkdtemp(prefix="vxgrid-concurrent.", dir=os.environ.get("TMPDIR"))
servers = []


def start_serve(source, extra_env=None):
    env = dict(os.environ, **(extra_env or {}))
    p = subprocess.Popen([os.path.join(build, "hosts/serve/vxgrid-serve"), "--edit", "--port", "0", source],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    servers.append(p)
    line = p.stdout.readline()
    m = re.search(r" at (http://\S+?)/?$", line.strip())
    if not m:
        print(line + p.stdout.read())
        raise SystemExit(1)
    threading.Thread(target=p.stdout.read, daemon=True).start()
    return m.group(1).rstrip("/") + "/"


def start_lighttpd(db):
    site = os.path.join(work, "site")
    for _ in range(5):
        port = random.randint(20000, 60000)
        conf = subprocess.run(["bash", os.path.join(repo, "hosts/cgi/make-site.sh"), build, site, str(port)],
                              check=True, capture_output=True, text=True).stdout.strip()
        with open(os.path.join(site, "cgi-bin/vxgrid.cgi.ini"), "w") as f:
            f.write("[Grid]\r\nSource=%s\r\nTable=items\r\nRowsPerPage=40\r\nEdit=true\r\nImagesURL=/img/\r\n" % db)
        p = subprocess.Popen(["lighttpd", "-D", "-f", conf], stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        servers.append(p)
        url = "http://127.0.0.1:%d/cgi-bin/vxgrid.cgi" % port
        for _ in range(200):
            try:
                if request(url)[0] == 200:
                    return url
            except OSError:
                pass
            if p.poll() is not None:
                break
            time.sleep(0.1)
        p.terminate()
        p.wait()
    raise SystemExit("lighttpd did not start")


def make_sqlite(path):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, owner TEXT, val TEXT, last TEXT)")
    db.executemany("INSERT INTO items VALUES (?, ?, ?, ?)",
                   [(p + 1, "o%d" % p, "v%d" % p, "l%d" % p) for p in range(RECORDS)])
    db.commit()
    db.close()


def read_sqlite(path):
    db = sqlite3.connect(path)
    rows = {r[0] - 1: r[1:] for r in db.execute("SELECT id, owner, val, last FROM items")}
    db.close()
    return rows


def read_text(path):
    rows = {}
    with open(path, newline="") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    for i, line in enumerate(lines[1:]):
        if line:
            fields = [x[1:-1] if len(x) >= 2 and x[0] == x[-1] == '"' else x for x in line.split("\t")]
            rows[i] = tuple(fields[1:4])
    return rows


def psql(conn, sql):
    return subprocess.run(["psql", "-X", "-q", "-t", "-A", "-F", "\t", "-v", "ON_ERROR_STOP=1", conn, "-c", sql],
                          check=True, capture_output=True, text=True).stdout


def busy_database(url, path):
    """An edit while another writer holds the database's write lock longer than the busy timeout."""
    status, page = request(url)
    status, page = select(url, page, UNTOUCHED[0])
    data = edit_post(page, UNTOUCHED[0], "busy")
    lock = sqlite3.connect(path, timeout=0)
    lock.execute("BEGIN IMMEDIATE")
    try:
        status, answer = request(url, data)
    finally:
        lock.rollback()
        lock.close()
    box = answer[answer.find(ERROR_BOX):][:600] if ERROR_BOX in answer else "no error box"
    check(status == 200 and "DATABASE IS BUSY" in box.upper(),
          "an edit of a locked database answered %d, %s" % (status, box))
    check(read_sqlite(path)[UNTOUCHED[0]][1] == "v%d" % UNTOUCHED[0], "the edit of a locked database was written")


admin = dbname = None
try:
    if mode in ("sqlite", "sqlite-cgi"):
        source = os.path.join(work, "items.db")
        make_sqlite(source)
        urls = [start_serve(source)]
        if mode == "sqlite-cgi":
            urls.append(start_lighttpd(source))
        read = lambda: read_sqlite(source)  # noqa: E731
    elif mode == "text":
        source = os.path.join(work, "items.txt")
        with open(source, "w", newline="") as f:
            f.write("id\towner\tval\tlast\r\n")
            for p in range(RECORDS):
                f.write("%d\to%d\tv%d\tl%d\r\n" % (p + 1, p, p, p))
        urls = [start_serve(source)]
        read = lambda: read_text(source)  # noqa: E731
    elif mode == "pg":
        admin = open(os.path.join(sys.argv[3], "conninfo")).read().strip()
        dbname = "vx_concurrent_%d" % os.getpid()
        conninfo = admin.replace("///postgres", "///" + dbname)
        psql(admin, 'DROP DATABASE IF EXISTS "%s"' % dbname)
        psql(admin, 'CREATE DATABASE "%s"' % dbname)
        psql(conninfo, "CREATE TABLE items (id integer PRIMARY KEY, owner text, val text, last text)")
        psql(conninfo, "INSERT INTO items SELECT p + 1, 'o' || p, 'v' || p, 'l' || p FROM generate_series(0, %d) p"
             % (RECORDS - 1))
        # Each server with a temporary directory of its own, as on another machine.
        urls = []
        for n in range(3):
            tmp = os.path.join(work, "tmp%d" % n)
            os.makedirs(tmp)
            urls.append(start_serve(conninfo, {"TMPDIR": tmp}))

        def read():
            rows = {}
            for line in psql(conninfo, "SELECT id, owner, val, last FROM items").splitlines():
                f = line.split("\t")
                rows[int(f[0]) - 1] = tuple(f[1:4])
            return rows
    else:
        raise SystemExit("unknown mode " + mode)

    started = time.time()
    log = race(urls)
    queue = multiprocessing.get_context("fork").Queue()
    procs = [multiprocessing.get_context("fork").Process(target=writer, args=(w, urls, queue))
             for w in range(WRITERS)]
    for p in procs:
        p.daemon = True  # ended with this script, whatever happens to it
        p.start()
    for _ in procs:
        log += queue.get(timeout=240)
    for p in procs:
        p.join(timeout=30)
    print("%s: %d posts in %.1f s" % (mode, len(log), time.time() - started), flush=True)
    verify(read(), log)
    if mode == "sqlite":
        busy_database(urls[0], source)
finally:
    for p in servers:
        p.terminate()
    for p in servers:
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
    if dbname:
        try:
            psql(admin, 'DROP DATABASE IF EXISTS "%s" WITH (FORCE)' % dbname)
        except subprocess.CalledProcessError as e:
            print(e.stderr)
    shutil.rmtree(work, True)

sys.exit(1 if failures else 0)
