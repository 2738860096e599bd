#!/usr/bin/env python3
"""Fills a shop with products over the API (keep-alive, JSON bodies): server_seed.py PORT TOKEN COUNT.
Prints the id of the first product."""
import http.client
import json
import sys
from concurrent.futures import ThreadPoolExecutor

port, token, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
headers = {"Content-Type": "application/json", "Cookie": "token=" + token}


def seed(worker, workers=4):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    first = None
    for i in range(worker, count, workers):
        body = {"name": f"Product {i:05d}", "sellingPrice": 100 + i % 500, "purchasePrice": 80 + i % 400,
                "quantity": 1000000, "barCode": f"890{i:010d}"}
        if i % 2:
            body.update({"condition": True, "GSTRate": "18", "saleCGST": "9.00", "saleSGST": "9.00", "saleIGST": "18.00",
                         "baseSellingPrice": "100.00", "purchaseCGST": "7.20", "purchaseSGST": "7.20",
                         "purchaseIGST": "14.40", "basePurchasePrice": "80.00"})
        conn.request("POST", "/api/v1/inventory/new", json.dumps(body), headers)
        reply = conn.getresponse()
        data = reply.read()
        if reply.status != 201:
            sys.exit(f"seeding failed: {reply.status} {data[:200]!r}")
        if first is None and i == 0:
            first = json.loads(data)["inventory"]["_id"]
    return first


with ThreadPoolExecutor(4) as pool:
    ids = [x for x in pool.map(seed, range(4)) if x]
print(ids[0])
