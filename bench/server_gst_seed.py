#!/usr/bin/env python3
"""A busy month for the GST return benchmark: server_gst_seed.py PORT TOKEN ORDERS.
Adds 30 products with HSN codes and units (every sixth nil-rated, every ninth without an HSN
code) and 5 customers, then ORDERS sales of 3 lines each: every tenth to a registered buyer, every
seventh to another state, every fifth on credit."""
import sys
from concurrent.futures import ThreadPoolExecutor
from functools import partial

import seed_http

port, token, orders = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
post = partial(seed_http.post, token=token)
buyers = ["27AADCP1234H1ZO", "29AABCI6620K1ZE", "24AAFCM8832N1Z0", "27AAGFH5521R1ZW"]
units = ["NOS", "KGS", "BOX", "PAC", "BTL"]


def product(i):
    body = {"name": f"Item {i:02d}", "sellingPrice": 118, "quantity": 10 ** 9, "uqc": units[i % 5]}
    if i % 9 != 4:
        body["hsnCode"] = f"{8400 + i}"
    if i % 6 != 0:
        body.update({"condition": True, "GSTRate": "18", "saleCGST": "9.00", "saleSGST": "9.00",
                     "saleIGST": "18.00", "baseSellingPrice": "100.00"})
    return body


conn = seed_http.connect(port)
products = [post(conn, "/api/v1/inventory/new", product(i))["inventory"]["_id"] for i in range(30)]
customers = [post(conn, "/api/v1/party/new", {"name": f"Customer {i}", "type": "customer"})["party"]["_id"]
             for i in range(5)]


def seed(worker, workers=4):
    conn = seed_http.connect(port)
    for n in range(worker, orders, workers):
        lines = []
        for k in range(3):
            index = (n + k * 7) % 30
            taxed = index % 6 != 0
            lines.append({"product": products[index], "quantity": 1 + (n + k) % 4, "price": 118,
                          "saleCGST": "9.00" if taxed else "0", "saleSGST": "9.00" if taxed else "0",
                          "baseSellingPrice": "100.00" if taxed else "0", "saleIGST": "18.00" if taxed else "0"})
        credit = n % 5 == 0
        body = {"orderItems": lines, "modeOfPayment": "Credit" if credit else "Cash",
                "party": customers[n % 5] if credit else None, "invoiceNum": f"G{n:06d}",
                "reciverName": None, "businessName": None, "businessAddress": None,
                "gst": buyers[n // 10 % 4] if n % 10 == 0 else None}
        if n % 7 == 0:
            body["placeOfSupply"] = "29"
        post(conn, "/api/v1/salesOrder/new", body)


with ThreadPoolExecutor(4) as pool:
    list(pool.map(seed, range(4)))
