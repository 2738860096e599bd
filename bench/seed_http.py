"""What the seeding scripts of the server benchmarks share: JSON posts signed in by the token."""
import http.client
import json
import sys


def connect(port):
    return http.client.HTTPConnection("127.0.0.1", port, timeout=60)


def post(conn, path, body, token, status=201):
    """POSTs body as JSON and returns the reply's JSON; stops the seeding on any other status."""
    conn.request("POST", path, json.dumps(body), {"Content-Type": "application/json", "Cookie": "token=" + token})
    reply = conn.getresponse()
    data = reply.read()
    if reply.status != status:
        sys.exit(f"seeding failed on {path}: {reply.status} {data[:200]!r}")
    return json.loads(data)
