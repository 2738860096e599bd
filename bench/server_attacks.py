#!/usr/bin/env python3
"""Hostile clients against a built kestrova-server, one attack after the other, while a normal
client signs GET /me every 10 ms. Prints one row per attack: what the attacker was answered, the
p50/p99 of GET /me during the attack, the server's peak memory, and whether anything was stored.

    bench/server_attacks.py [path/to/kestrova-server]     (default build/server/kestrova-server)

Goals: GET /me p99 under 20 ms during every attack, under 200 MB under the pipelining and picture
attacks, every refusal a 4xx with a JSON message, and nothing stored by a refused request."""
import http.client
import json
import multiprocessing
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SERVER = sys.argv[1] if len(sys.argv) > 1 else "build/server/kestrova-server"
work = tempfile.mkdtemp(prefix="kestrova-attacks-")
db = os.path.join(work, "attacks.db")
EMAIL, PASSWORD = "owner@attack.test", "owner password"
subprocess.run([SERVER, "create-shop", "--db", db, "--email", EMAIL, "--business-name", "Target"],
               input=PASSWORD.encode(), check=True, stdout=subprocess.DEVNULL)
env = dict(os.environ, KESTROVA_REQUEST_TIMEOUT_MS="3000")
proc = subprocess.Popen([SERVER, "serve", "--db", db, "--listen", "127.0.0.1:0", "--data-dir", work + "/files"],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
PORT = int(re.search(rb":(\d+)$", proc.stdout.readline().strip()).group(1))


def rss_mb():
    with open(f"/proc/{proc.pid}/status") as status:
        return int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1)) / 1024


def call(method, path, body=None, token=None, source="127.0.0.1", headers=None):
    conn = http.client.HTTPConnection("127.0.0.1", PORT, timeout=60, source_address=(source, 0))
    h = {"Content-Type": "application/json"} if body is not None else {}
    if token:
        h["Cookie"] = "token=" + token
    h.update(headers or {})
    conn.request(method, "/api/v1" + path, body if isinstance(body, (bytes, str)) or body is None else json.dumps(body), h)
    reply = conn.getresponse()
    data = reply.read()
    conn.close()
    try:
        return reply.status, json.loads(data)
    except ValueError:
        return reply.status, None


def raw(data, source="127.0.0.1", read=True, timeout=30):
    s = socket.create_connection(("127.0.0.1", PORT), timeout=timeout, source_address=(source, 0))
    try:
        s.sendall(data)
    except OSError:
        pass
    got = b""
    while read:
        try:
            chunk = s.recv(65536)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
        head, _, rest = got.partition(b"\r\n\r\n")
        length = re.search(rb"Content-Length: (\d+)", head)
        if length and len(rest) >= int(length.group(1)):
            break
    s.close()
    return got


def status_of(reply):
    m = re.match(rb"HTTP/1.1 (\d+)", reply)
    return int(m.group(1)) if m else 0


def has_message(reply):
    body = reply.partition(b"\r\n\r\n")[2]
    try:
        return isinstance(json.loads(body).get("message"), str)
    except (ValueError, AttributeError):
        return False


status, signed = call("POST", "/login", {"email": EMAIL, "password": PASSWORD})
TOKEN = signed["token"]


def multipart(fields):
    out = b""
    for name, value, filename in fields:
        out += b"--b\r\nContent-Disposition: form-data; name=\"" + name.encode() + b"\""
        if filename:
            out += b"; filename=\"" + filename.encode() + b"\"\r\nContent-Type: image/png"
        out += b"\r\n\r\n" + value + b"\r\n"
    return out + b"--b--\r\n"


def form(fields, token=TOKEN):
    conn = http.client.HTTPConnection("127.0.0.1", PORT, timeout=60)
    conn.request("POST", "/api/v1/inventory/new", multipart(fields),
                 {"Content-Type": "multipart/form-data; boundary=b", "Cookie": "token=" + token})
    reply = conn.getresponse()
    data = reply.read()
    return reply.status, json.loads(data) if data else None


status, made = form([("name", b"Tea", None), ("sellingPrice", b"10", None), ("quantity", b"100", None)])
PRODUCT = made["inventory"]["_id"]
CUSTOMER = call("POST", "/party/new", {"name": "Ravi", "type": "customer"}, TOKEN)[1]["party"]["_id"]
SUPPLIER = call("POST", "/party/new", {"name": "Metro", "type": "supplier"}, TOKEN)[1]["party"]["_id"]


def sale(invoice, quantity=1, price=10, mode="Cash", party=None, lines=1):
    return {"orderItems": [{"product": PRODUCT, "quantity": quantity, "price": price}] * lines,
            "modeOfPayment": mode, "party": party, "invoiceNum": invoice}


for n in range(300):  # a report with some weight
    call("POST", "/salesOrder/new", sale(f"S{n}", lines=3), TOKEN)


def counts():
    return (len(call("GET", "/report?type=sale", token=TOKEN)[1]["sales"]),
            len(call("GET", "/report?type=purchase", token=TOKEN)[1]["purchase"]),
            len(call("GET", "/inventory/me?page=1&limit=100", token=TOKEN)[1]["inventories"]),
            call("GET", f"/party/sale/credit/{CUSTOMER}", token=TOKEN)[1]["data"]["balance"])


class Probe:
    """GET /me every 10 ms on one keep-alive connection, from a process of its own (the attackers'
    threads here would hold it up and show their own pauses as the server's); the server's memory
    at each probe."""

    def __init__(self):
        self._stop = multiprocessing.Event()
        self._results, sender = multiprocessing.Pipe(duplex=False)
        self._process = multiprocessing.Process(target=self._run, args=(sender,), daemon=True)
        self.times, self.peak, self.failures = [], 0, 0

    def start(self):
        self._process.start()

    def _run(self, sender):
        times, peak, failures = [], rss_mb(), 0
        conn = http.client.HTTPConnection("127.0.0.1", PORT, timeout=60, source_address=("127.0.0.200", 0))
        while not self._stop.is_set():
            start = time.perf_counter()
            conn.request("GET", "/api/v1/me", headers={"Cookie": "token=" + TOKEN})
            reply = conn.getresponse()
            reply.read()
            times.append((time.perf_counter() - start) * 1000)
            failures += reply.status != 200
            peak = max(peak, rss_mb())
            time.sleep(0.01)
        sender.send((times, peak, failures))

    def finish(self):
        self._stop.set()
        self.times, self.peak, self.failures = self._results.recv()
        self._process.join()


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p / 100))] if values else float("nan")


rows = []


def attack(name, run, stored_check=True):
    before = counts()
    probe = Probe()
    probe.start()
    time.sleep(0.2)
    start = rss_mb()
    answered = run()
    time.sleep(0.2)
    probe.finish()
    nothing = counts() == before if stored_check else None
    rows.append((name, answered, percentile(probe.times, 50), percentile(probe.times, 99), start, probe.peak,
                 probe.failures, nothing))


def in_parallel(jobs):
    results = [None] * len(jobs)
    threads = [threading.Thread(target=lambda i=i, job=job: results.__setitem__(i, job())) for i, job in
               enumerate(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def summary(replies):
    seen = {}
    for r in replies:
        key = f"{status_of(r)}{'' if has_message(r) else '(no message)'}"
        seen[key] = seen.get(key, 0) + 1
    return " ".join(f"{k}×{v}" for k, v in sorted(seen.items()))


def many_keys():
    body = b"{" + b",".join(b'"k%d":1' % i for i in range(111_844)) + b"}"
    req = (b"POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n"
           % len(body) + body)
    small = b"{" + b",".join(b'"k%d":1' % i for i in range(101)) + b"}"
    req_small = (b"POST /api/v1/party/new HTTP/1.1\r\nHost: x\r\nCookie: token=" + TOKEN.encode()
                 + b"\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n" % len(small) + small)
    return summary(in_parallel([lambda: raw(req), lambda: raw(req), lambda: raw(req_small)]))


def pipelining():
    one = (b"GET /api/v1/inventory/me?page=1&limit=100 HTTP/1.1\r\nHost: x\r\nCookie: token="
           + TOKEN.encode() + b"\r\n\r\n")
    s = socket.create_connection(("127.0.0.1", PORT))
    s.setblocking(False)
    data, sent, deadline = one * (1024 * 1024 // len(one)), 0, time.time() + 3
    while time.time() < deadline and sent < len(data):
        try:
            sent += s.send(data[sent:])
        except BlockingIOError:
            time.sleep(0.01)
    time.sleep(1)
    s.close()
    return f"sent {sent // 1024} KB unread"


def unknown_email_flood():
    def client(n):
        replies = []
        for i in range(6):
            body = json.dumps({"email": f"nobody{n}-{i}@x.test", "password": "guess"}).encode()
            replies.append(raw(b"POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                               b"Content-Length: %d\r\n\r\n" % len(body) + body, source=f"127.0.0.{10 + n}"))
        return replies
    return summary(sum(in_parallel([lambda n=n: client(n) for n in range(4)]), []))


def lockout():
    replies = [raw(login_request(EMAIL, f"guess{i}"), source="127.0.0.50") for i in range(11)]
    owner = call("POST", "/login", {"email": EMAIL, "password": PASSWORD}, source="127.0.0.51")[0]
    return summary(replies) + f"; owner elsewhere {owner}"


def login_request(email, password):
    body = json.dumps({"email": email, "password": password}).encode()
    return (b"POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n"
            % len(body) + body)


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = zlib.compress(b"\0" * (width * 3 + 1) * height, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", rows) + chunk(b"IEND", b""))


BOMB = png(8000, 8000)


def picture_bomb():
    def send():
        body = multipart([("name", b"Bomb", None), ("sellingPrice", b"1", None), ("image", BOMB, "b.png")])
        return raw(b"POST /api/v1/inventory/new HTTP/1.1\r\nHost: x\r\nCookie: token=" + TOKEN.encode()
                   + b"\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: %d\r\n\r\n" % len(body)
                   + body)
    return summary(in_parallel([send, send])) + f" ({len(BOMB) // 1024} KB file)"


def long_lists():
    got = in_parallel([lambda: call("GET", "/report?type=sale", token=TOKEN)[0] for _ in range(4)])
    return "answered " + " ".join(map(str, got))


def trickle():
    s = socket.create_connection(("127.0.0.1", PORT))
    s.sendall(b"POST /api/v1/party/new HTTP/1.1\r\nHost: x\r\nCookie: token=" + TOKEN.encode()
              + b"\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n{")
    got = b""
    try:
        for _ in range(10):
            s.sendall(b" ")
            time.sleep(0.5)
        got = s.recv(4096)
    except OSError:
        pass
    s.close()
    crowd = [socket.create_connection(("127.0.0.1", PORT), source_address=("127.0.0.60", 0)) for _ in range(70)]
    time.sleep(0.3)
    refused = 0
    for c in crowd:
        c.setblocking(False)
        try:
            refused += c.recv(4096).startswith(b"HTTP/1.1 429")
        except OSError:
            pass
        c.close()
    return summary([got]) + f"; 70 connections, {refused} answered 429"


# Made before the attack: building 8 MB in this process would hold up the probe's thread.
BIG_SIGN_IN = (b"POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
               b"Content-Length: %d\r\n\r\n" % (8 * 1024 * 1024) + b"x" * (8 * 1024 * 1024))


def early_refusal():
    return summary([raw(BIG_SIGN_IN)])


def ledger():
    replies = []
    for body in [sale("BIG1", 1_000_000, 1e9), sale("BIG2", 1, 1e308), sale("BIG3", 10 ** 19, 1),
                 sale("BIG4", 1_000_000, 1e9, lines=500)]:
        data = json.dumps(body).encode()
        replies.append(raw(b"POST /api/v1/salesOrder/new HTTP/1.1\r\nHost: x\r\nCookie: token=" + TOKEN.encode()
                           + b"\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n" % len(data) + data))
    for gst in [b"-1", b"1e308", b"18446744073709551616"]:
        body = multipart([("name", b"Gst", None), ("sellingPrice", b"1", None), ("condition", b"true", None),
                          ("GSTRate", gst, None)])
        replies.append(raw(b"POST /api/v1/inventory/new HTTP/1.1\r\nHost: x\r\nCookie: token=" + TOKEN.encode()
                           + b"\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: %d\r\n\r\n"
                           % len(body) + body))
    return summary(replies)


def half_orders():
    stop, bad, reads = [False], [0], [0]

    def writer(n):
        i = 0
        while not stop[0]:
            call("POST", "/salesOrder/new", sale(f"W{n}-{i}", lines=3), TOKEN)
            i += 1

    def reader():
        while not stop[0]:
            sales = call("GET", "/report?type=sale", token=TOKEN)[1]["sales"]
            reads[0] += 1
            bad[0] += sum(1 for s in sales if len(s["orderItems"]) != 3)
    threads = [threading.Thread(target=writer, args=(n,)) for n in range(2)] + [threading.Thread(target=reader)]
    for t in threads:
        t.start()
    time.sleep(4)
    stop[0] = True
    for t in threads:
        t.join()
    return f"{reads[0]} reports under writes, {bad[0]} orders without all lines"


def malformed():
    purchase = call("POST", "/purchaseOrder/new",
                    {"orderItems": [{"product": PRODUCT, "quantity": 1, "price": 1}], "modeOfPayment": "Cash",
                     "invoiceNum": "P-KEEP"}, TOKEN)[1]["order"]["_id"]
    replies = [raw(b"POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Length : 2\r\n\r\n{}"),
               raw(b"GET /api/v1/me HTTP/1.7\r\nHost: x\r\n\r\n"),
               raw(b"GET /api/v1/me HTTP/1.1\r\nCookie: token=" + TOKEN.encode() + b"\r\n\r\n"),
               raw(b"DELETE /api/v1//salesOrder/" + purchase.encode() + b" HTTP/1.1\r\nHost: x\r\nCookie: token="
                   + TOKEN.encode() + b"\r\n\r\n")]
    kept = len(call("GET", "/report?type=purchase", token=TOKEN)[1]["purchase"])
    return summary(replies) + f"; purchases kept {kept}"


attack("1 JSON of 111,844 keys ×2 + 101 keys", many_keys)
attack("2 1 MB of pipelined pages, never read", pipelining)
attack("3 unknown e-mails, 4 clients ×6", unknown_email_flood)
attack("4 stranger locks the owner out", lockout)
attack("5 8000×8000 PNG ×2", picture_bomb)
attack("6 whole sale report ×4", long_lists)
attack("7 body by the byte; 70 connections", trickle)
attack("8 8 MB body to sign-in", early_refusal)
attack("9/10 overflowing amounts, GST rates", ledger)
attack("11 reports under concurrent sales", half_orders, stored_check=False)
attack("12 malformed heads, // path", malformed, stored_check=False)

proc.terminate()
proc.wait()
print(f"{'attack':40} {'answers to the attacker':44} {'/me p50':>8} {'p99':>8} {'MB start':>9} {'peak':>6}"
      f" {'/me fails':>9} stored nothing")
for name, answered, p50, p99, start, peak, failures, nothing in rows:
    print(f"{name:40} {answered:44} {p50:7.1f}ms {p99:6.1f}ms {start:9.0f} {peak:6.0f} {failures:9d} "
          f"{'-' if nothing is None else ('yes' if nothing else 'NO')}")
