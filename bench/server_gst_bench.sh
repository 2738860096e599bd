#!/usr/bin/env bash
# GSTR-1 of a busy month: ORDERS sales of 3 lines (default 30,000; a tenth to registered buyers, a
# seventh to another state, some nil-rated or without HSN codes), then GET /gst/gstr1 for the month
# five times; prints the median and the slowest time beside a bare reference of the same run: one
# pass of the engine's own command-line client over the same rows (the month's orders joined to
# their lines), with no HTTP and no JSON.
#   bench/server_gst_bench.sh [sqlite|postgres]   (default sqlite; ORDERS=30000)
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-sqlite} bench_email=gst@shop.test
server=${KESTROVA_BUILD_DIR:-build}/server/kestrova-server
source bench/server_start.sh
seed_gst_sales "${ORDERS:-30000}"

period=$(date +%m%Y)
url="http://127.0.0.1:$port/api/v1/gst/gstr1?period=$period"
times=()
for _ in 1 2 3 4 5; do
  times+=("$(curl -s -o "$work/gstr1.json" -w '%{time_total}' -H "Cookie: token=$token" "$url")")
done
summary=$(python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
print("%d docs, %d B2B buyers, %d B2CS rows, %d HSN rows" % (d["review"]["counts"]["documents"], len(d["b2b"]),
      len(d["b2cs"]), len(d["hsn"]["hsn_b2b"]) + len(d["hsn"]["hsn_b2c"])))' "$work/gstr1.json")

# The bare reference: the same rows read once by the engine's own client (process start included).
from_ms=$(( $(date -d "$(date +%Y-%m-01)" +%s) * 1000 ))
scan="SELECT COUNT(*), SUM(l.quantity), SUM(l.taxable_paise), SUM(l.cgst_paise + l.sgst_paise + l.igst_paise)
  FROM orders o JOIN order_lines l ON l.order_id = o.id
  WHERE o.kind = 'sale' AND o.entry = 0 AND o.created_ms >= $from_ms"
bare=()
for _ in 1 2 3 4 5; do
  began=$(date +%s%N)
  if [ "$engine" = postgres ]; then psql -q -t -c "$scan" >/dev/null; else sqlite3 "$db" "$scan" >/dev/null; fi
  bare+=("$(( ($(date +%s%N) - began) / 1000000 ))")
done
bare_median=$(printf '%s\n' "${bare[@]}" | sort -n | sed -n 3p)
printf '%s\n' "${times[@]}" | sort -n | awk -v engine="$engine" -v summary="$summary" -v bare="$bare_median" \
  '{ t[NR] = $1 } END { printf "%-8s GET /gst/gstr1 (a month)  %s  median %.0f ms  slowest %.0f ms  | bare scan of the same rows %d ms\n", engine, summary, t[3] * 1000, t[5] * 1000, bare }'
