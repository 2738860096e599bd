#!/usr/bin/env bash
# Throughput and latency of kestrova-server with a 10,000-product shop: GET a page of the
# inventory and POST a new sale, at 1 and at 32 connections, with wrk.
#   bench/server_bench.sh [sqlite|postgres|both]   (default both; DURATION=10s, PRODUCTS=10000)
# Build first (scripts/build); KESTROVA_BUILD_DIR picks another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-both}
build=${KESTROVA_BUILD_DIR:-build}
server=$build/server/kestrova-server
duration=${DURATION:-10s}
products=${PRODUCTS:-10000}

if [ "$engine" = both ]; then
  "$0" sqlite
  exec "$0" postgres
fi
if [ "$engine" = postgres ] && [ -z "${BENCH_IN_PG:-}" ]; then
  exec env BENCH_IN_PG=1 pg_virtualenv "$0" postgres
fi

bench_email=bench@shop.test
source bench/server_start.sh
create_shop
start_server
start=$(date +%s)
product=$(python3 bench/server_seed.py "$port" "$token" "$products")
echo "== $engine: $(sed -n 2p "$work/log"); seeded $products products in $(( $(date +%s) - start )) s"

run() { # name connections [wrk args...]
  local name=$1 c=$2; shift 2
  local threads=$(( c < 2 ? 1 : 2 ))
  local out
  out=$(BENCH_TOKEN=$token BENCH_PRODUCT=$product wrk -t"$threads" -c"$c" -d"$duration" --latency "$@")
  local rps p50 p99 errors
  rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(awk '/Non-2xx/ {print $5}' <<<"$out")
  printf '%-8s %-34s %3d conn  %9s req/s  p50 %8s  p99 %8s  non-2xx %s\n' "$engine" "$name" "$c" "$rps" "$p50" "$p99" "${errors:-0}"
}
page="http://127.0.0.1:$port/api/v1/inventory/me?page=1&limit=20"
for c in 1 32; do
  run "GET /inventory/me?page=1&limit=20" "$c" -H "Cookie: token=$token" "$page"
done
for c in 1 32; do
  run "POST /salesOrder/new" "$c" -s bench/server_bench_order.lua "http://127.0.0.1:$port"
done
