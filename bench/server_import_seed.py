#!/usr/bin/env python3
"""Fills a shop with products through the bulk import, 5,000 rows a request:
server_import_seed.py PORT TOKEN COUNT. Prints the seconds the import took end to end."""
import http.client
import json
import sys
import time

port, token, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
headers = {"Content-Type": "application/json", "Cookie": "token=" + token}
words = ["masala", "tea", "coffee", "rice", "basmati", "sugar", "atta", "dal", "soap", "biscuit", "oil", "ghee"]

start = time.monotonic()
conn = http.client.HTTPConnection("127.0.0.1", port, timeout=300)
for first in range(0, count, 5000):
    rows = [{"name": f"{words[i % len(words)].title()} {words[i * 7 % len(words)]} {i:06d}",
             "sellingPrice": 100 + i % 500, "purchasePrice": 80 + i % 400, "quantity": 1000,
             "GSTRate": "18" if i % 2 else "5", "barCode": f"890{i:010d}"}
            for i in range(first, min(first + 5000, count))]
    conn.request("POST", "/api/v1/inventory/import", json.dumps({"products": rows}), headers)
    reply = conn.getresponse()
    data = reply.read()
    if reply.status != 200 or json.loads(data)["skipped"]:
        sys.exit(f"import failed: {reply.status} {data[:200]!r}")
print(f"{time.monotonic() - start:.1f}")
