#!/usr/bin/env bash
# The day-end figures over a busy day: ORDERS sales of 3 lines (default 5,000; the GST bench's
# seeding, a fifth on credit), then GET /dayend/current ten times (the X report) and POST /dayend
# (the closing, which marks the day's rows as its own); prints the median and slowest X report and
# the closing beside a bare reference of the same run: the engine's own client summing the same
# rows' cash.
#   bench/server_dayend_bench.sh [sqlite|postgres]   (default sqlite; ORDERS=5000)
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-sqlite} bench_email=dayend@shop.test
server=${KESTROVA_BUILD_DIR:-build}/server/kestrova-server
source bench/server_start.sh
seed_gst_sales "${ORDERS:-5000}"

api="http://127.0.0.1:$port/api/v1"
times=()
for _ in $(seq 10); do
  times+=("$(curl -s -o "$work/day.json" -w '%{time_total}' -H "Cookie: token=$token" "$api/dayend/current")")
done
summary=$(python3 -c 'import json, sys; d = json.load(open(sys.argv[1]))["day"]; print("%d bills, cash sales %s" % (d["bills"], d["cashSales"]))' "$work/day.json")
scan="SELECT COUNT(*), SUM(CASE WHEN mode = 'Cash' THEN total ELSE 0 END) FROM orders WHERE closing_no IS NULL"
bare=()
for _ in 1 2 3 4 5; do
  began=$(date +%s%N)
  if [ "$engine" = postgres ]; then psql -q -t -c "$scan" >/dev/null; else sqlite3 "$db" "$scan" >/dev/null; fi
  bare+=("$(( ($(date +%s%N) - began) / 1000000 ))")
done
closing=$(curl -s -o /dev/null -w '%{time_total}' -X POST -H "Cookie: token=$token" -H 'Content-Type: application/json' \
  -H 'Idempotency-Key: bench-close' -d '{"counted": {"500": 10}}' "$api/dayend")
bare_median=$(printf '%s\n' "${bare[@]}" | sort -n | sed -n 3p)
printf '%s\n' "${times[@]}" | sort -n | awk -v engine="$engine" -v summary="$summary" -v bare="$bare_median" \
  -v closing="$closing" '{ t[NR] = $1 } END { printf "%-8s GET /dayend/current  %s  median %.1f ms  slowest %.1f ms  | POST /dayend %.1f ms  | bare sum of the same rows %d ms\n", engine, summary, t[5] * 1000, t[10] * 1000, closing * 1000, bare }'
echo "   load average $(cut -d' ' -f1-3 /proc/loadavg)"
