#!/usr/bin/env bash
# Throughput and latency of kestrova-server with a 10,000-product shop, with wrk: GET a page of
# the inventory next to a bare QTcpServer floor (bench/bare_floor_server.cpp: the same worker
# layout answering a body of the same size), printed as a ratio with the server's CPU time per
# request (steadier than the rates on a shared machine), and POST a new sale.
#   bench/server_bench.sh [sqlite|postgres|both]   (default both; DURATION=10s, PRODUCTS=10000,
#   CONNECTIONS="1 8 32")
# Build first (scripts/build); KESTROVA_BUILD_DIR picks another build directory, KESTROVA_SERVER
# another server program (an older build, for a before/after pair).
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-both}
build=${KESTROVA_BUILD_DIR:-build}
server=${KESTROVA_SERVER:-$build/server/kestrova-server}
floor_server=$build/bench/bare_floor_server
duration=${DURATION:-10s}
products=${PRODUCTS:-10000}
connections=${CONNECTIONS:-1 8 32}

if [ "$engine" = both ]; then
  "$0" sqlite
  exec "$0" postgres
fi

bench_email=bench@shop.test
source bench/server_start.sh
create_shop
start_server
start=$(date +%s)
product=$(python3 bench/server_seed.py "$port" "$token" "$products")
echo "== $engine: $(sed -n 2p "$work/log"); seeded $products products in $(( $(date +%s) - start )) s"

run() { # connections [wrk args...]: sets rps, p50, p99, errors
  local c=$1; shift
  local out
  out=$(BENCH_TOKEN=$token BENCH_PRODUCT=$product wrk -t"$(( c < 2 ? 1 : 2 ))" -c"$c" -d"$duration" --latency "$@")
  rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(awk '/Non-2xx/ {print $5}' <<<"$out")
  errors=${errors:-0}
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; } # the server's user and system time
page="http://127.0.0.1:$port/api/v1/inventory/me?page=1&limit=20"
body_bytes=$(curl -s -o /dev/null -w '%{size_download}' -H "Cookie: token=$token" "$page")
workers=$(sed -n 2p "$work/log" | sed 's/.* \([0-9]*\) workers/\1/')
"$floor_server" "$work/floor_port" "$workers" "$body_bytes" &
floor_pid=$!
trap 'kill "${pid:-}" "${floor_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/floor_port" ] && break; sleep 0.1; done
floor="http://127.0.0.1:$(cat "$work/floor_port")/"
echo "   load average $(cut -d' ' -f1-3 /proc/loadavg); page body $body_bytes bytes; $workers workers"
for c in $connections; do
  run "$c" "$floor"
  floor_rps=$rps floor_p99=$p99
  ticks=$(cpu_ticks)
  run "$c" -H "Cookie: token=$token" "$page"
  cpu=$(awk -v t="$(( $(cpu_ticks) - ticks ))" -v n="$requests" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.0f", t / hz * 1e6 / n }')
  printf '%-8s GET /inventory/me?page=1&limit=20  %3d conn  %9s req/s  p50 %8s  p99 %8s  non-2xx %s  server CPU %s us/req  | bare floor %9s req/s  p99 %8s  ratio %.2f\n' \
    "$engine" "$c" "$rps" "$p50" "$p99" "$errors" "$cpu" "$floor_rps" "$floor_p99" "$(awk -v a="$rps" -v b="$floor_rps" 'BEGIN { print a / b }')"
done
for c in $connections; do
  run "$c" -s bench/server_bench_order.lua "http://127.0.0.1:$port"
  printf '%-8s POST /salesOrder/new               %3d conn  %9s req/s  p50 %8s  p99 %8s  non-2xx %s\n' \
    "$engine" "$c" "$rps" "$p50" "$p99" "$errors"
done
echo "   load average $(cut -d' ' -f1-3 /proc/loadavg)"
