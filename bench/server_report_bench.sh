#!/usr/bin/env bash
# The sales report of a busy month: ORDERS sales of 3 lines (default 30,000), then GET /report
# for the month five times; prints the median and the slowest time and the reply's size.
#   bench/server_report_bench.sh [sqlite|postgres]   (default sqlite; ORDERS=30000)
# KEEP_DB=file (SQLite): the seeded database is kept there, and taken from there when present.
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-sqlite}
build=${KESTROVA_BUILD_DIR:-build}
server=$build/server/kestrova-server
orders=${ORDERS:-30000}

bench_email=report@shop.test
source bench/server_start.sh
seeded=
if [ -n "${KEEP_DB:-}" ] && [ -f "$KEEP_DB" ] && [ "$engine" = sqlite ]; then
  cp "$KEEP_DB" "$db"
  seeded=yes
else
  create_shop
fi
start_server
if [ -z "$seeded" ]; then
  start=$(date +%s)
  python3 bench/server_report_seed.py "$port" "$token" "$orders"
  echo "== $engine: seeded $orders orders of 3 lines in $(( $(date +%s) - start )) s"
  if [ -n "${KEEP_DB:-}" ] && [ "$engine" = sqlite ]; then
    sqlite3 "$db" "VACUUM INTO '$KEEP_DB'"
  fi
fi

from=$(date -u -d '30 days ago' +%Y-%m-%dT00:00:00.000Z)
to=$(date +%Y-%m-%dT23:59:59.000)
url="http://127.0.0.1:$port/api/v1/report?type=sale&start_date=$from&end_date=$to"
times=()
for _ in 1 2 3 4 5; do
  times+=("$(curl -s -o "$work/report.json" -w '%{time_total}' -H "Cookie: token=$token" "$url")")
done
rows=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["sales"]))' "$work/report.json")
printf '%s\n' "${times[@]}" | sort -n | awk -v engine="$engine" -v rows="$rows" -v bytes="$(stat -c %s "$work/report.json")" \
  '{ t[NR] = $1 } END { printf "%-8s GET /report?type=sale (a month)  %d orders  %.1f MB  median %.0f ms  slowest %.0f ms\n", engine, rows, bytes / 1e6, t[3] * 1000, t[5] * 1000 }'
