#!/usr/bin/env python3
"""One edit lock for both host kinds: vxgrid-serve and vxgrid.cgi under lighttpd on one SQLite file.

A page made by one host before a record was added through the other is refused once (the error
box, nothing written); the same edit posted from the page sent in answer lands. Both ways round.
Both hosts run as this user with one temporary directory (the site's lighttpd passes it to the
CGI program), so they share the edit lock's own directory without being told of it.

usage: edit_lock_hosts.py BUILD_DIR SOURCE_DIR
"""
import html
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
import urllib.parse
import urllib.request

build, repo = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
HIDDEN = re.compile(r'<INPUT TYPE="?HIDDEN"? NAME="([^"]*)" VALUE="([^"]*)">')
ERROR_BOX = "color: #FFFFE0;background-color: #C00000;"
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def hidden_fields(page):
    start = page.find('<FORM NAME="Grid1_TABLE"')
    form = page[start:page.find("</FORM>", start)]
    return [(n, html.unescape(v)) for n, v in HIDDEN.findall(form)]


def get(url):
    with urllib.request.urlopen(url, timeout=60) as r:
        return r.read().decode()


def post(url, page, extra):
    data = urllib.parse.urlencode(hidden_fields(page) + extra).encode()
    with urllib.request.urlopen(urllib.request.Request(url, data=data), timeout=60) as r:
        return r.read().decode()


def add(url, company):
    page = post(url, get(url), [("GUPDATEADD", "1"), ("GCELL_-1_1", company), ("GUPDATE.x", "1"), ("GUPDATE.y", "1")])
    check(ERROR_BOX not in page, "the addition of %s was refused" % company)


def first_company(db):
    with sqlite3.connect(db) as c:
        return c.execute("SELECT Company FROM customers ORDER BY Id LIMIT 1").fetchone()[0]


def update(url, page, company):
    return post(url, page, [("GCELL_0_1", company), ("GUPDATE.x", "1"), ("GUPDATE.y", "1")])


work = tempfile.mkdtemp(prefix="vxgrid-edit-lock-hosts.")
children = []
try:
    tmp = os.path.join(work, "tmp")
    os.mkdir(tmp)
    env = dict(os.environ, TMPDIR=tmp, VXGRID_CGI_EDIT="true")
    for attempt in range(5):
        port = random.randint(20000, 60000)
        conf = subprocess.run(["bash", os.path.join(repo, "hosts/cgi/make-site.sh"), build, os.path.join(work, "site"),
                               str(port)], check=True, capture_output=True, text=True, env=env).stdout.strip()
        lighttpd = subprocess.Popen(["lighttpd", "-D", "-f", conf], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        children.append(lighttpd)
        cgi = "http://127.0.0.1:%d/cgi-bin/vxgrid.cgi" % port
        for _ in range(200):
            try:
                get(cgi)
                break
            except OSError:
                if lighttpd.poll() is not None:
                    break
                time.sleep(0.1)
        else:
            lighttpd.kill()
        if lighttpd.poll() is None:
            break
    else:
        sys.exit("FAIL: lighttpd did not start")
    db = os.path.join(work, "site/data/demo.db")

    serve = subprocess.Popen([os.path.join(build, "hosts/serve/vxgrid-serve"), "--edit", "--port", "0", "--table",
                              "customers", "--detail", "orders:CustomerId=Id", "--rows", "40", "--detail-rows", "10",
                              db], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    children.append(serve)
    m = re.search(r" at (http://\S+?)/?$", serve.stdout.readline().strip())
    if not m:
        sys.exit("FAIL: vxgrid-serve did not start")
    served = m.group(1).rstrip("/") + "/"

    threading.Thread(target=serve.stdout.read, daemon=True).start()  # request logs, drained

    for maker, adder, name in ((served, cgi, "a vxgrid-serve page, an addition through vxgrid.cgi"),
                               (cgi, served, "a vxgrid.cgi page, an addition through vxgrid-serve")):
        retried = "Retried from " + ("vxgrid-serve" if maker == served else "vxgrid.cgi")
        stale = get(maker)
        add(adder, "Added for " + name)
        before = first_company(db)
        refused = update(maker, stale, "Stale")
        # The hosts' own text for a refused edit (KeepTypedValues), not the library's default.
        check(ERROR_BOX in refused and "Another user changed the table since this page was made" in refused,
              name + ": the older page was not refused visibly")
        check(first_company(db) == before, name + ": the older page wrote")
        landed = update(maker, refused, retried)
        check(ERROR_BOX not in landed and first_company(db) == retried,
              name + ": the edit posted from the answer did not land")
finally:
    for p in children:
        p.terminate()
    for p in children:
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
    shutil.rmtree(work, True)

if not failures:
    print("one edit lock for vxgrid-serve and vxgrid.cgi: ok")
sys.exit(1 if failures else 0)
