#!/usr/bin/env python3
"""A busy month for the report benchmark: server_report_seed.py PORT TOKEN ORDERS.
Adds 30 products and 5 customers, then ORDERS sales of 3 lines each (every fifth on credit)."""
import sys
from concurrent.futures import ThreadPoolExecutor
from functools import partial

import seed_http

port, token, orders = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
post = partial(seed_http.post, token=token)
conn = seed_http.connect(port)
products = [post(conn, "/api/v1/inventory/new",
                 {"name": f"Item {i:02d}", "sellingPrice": 20 + 7 * i, "quantity": 10 ** 9,
                  "condition": True, "GSTRate": "18", "saleCGST": "9.00", "saleSGST": "9.00",
                  "saleIGST": "18.00", "baseSellingPrice": "100.00"})["inventory"]["_id"] for i in range(30)]
customers = [post(conn, "/api/v1/party/new", {"name": f"Customer {i}", "type": "customer"})["party"]["_id"]
             for i in range(5)]


def seed(worker, workers=4):
    conn = seed_http.connect(port)
    for n in range(worker, orders, workers):
        lines = [{"product": products[(n + k * 7) % 30], "quantity": 1 + (n + k) % 4, "price": 20 + (n * 3 + k) % 90,
                  "saleCGST": "9.00", "saleSGST": "9.00", "baseSellingPrice": "100.00", "saleIGST": "18.00"}
                 for k in range(3)]
        credit = n % 5 == 0
        post(conn, "/api/v1/salesOrder/new",
             {"orderItems": lines, "modeOfPayment": "Credit" if credit else "Cash",
              "party": customers[n % 5] if credit else None, "invoiceNum": f"R{n:06d}",
              "reciverName": None, "businessName": None, "businessAddress": None, "gst": None})


with ThreadPoolExecutor(4) as pool:
    list(pool.map(seed, range(4)))
