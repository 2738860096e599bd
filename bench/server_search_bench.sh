#!/usr/bin/env bash
# Keyword search as you type in a shop of 100,000 products brought in by the bulk import: the
# import's time end to end, then wrk over keywords of 2 to 10 letters (bench/server_search_bench.lua),
# p50 and p99 per connection count.
#   bench/server_search_bench.sh [sqlite|postgres]   (default sqlite; DURATION=10s,
#   PRODUCTS=100000, CONNECTIONS="1 8")
# Build first (scripts/build); KESTROVA_BUILD_DIR picks another build directory, KESTROVA_SERVER
# another server program (an older build, for a before/after pair).
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-sqlite}
build=${KESTROVA_BUILD_DIR:-build}
server=${KESTROVA_SERVER:-$build/server/kestrova-server}
duration=${DURATION:-10s}
products=${PRODUCTS:-100000}
connections=${CONNECTIONS:-1 8}

bench_email=bench@shop.test
source bench/server_start.sh
create_shop
start_server
seconds=$(python3 bench/server_import_seed.py "$port" "$token" "$products")
echo "== $engine: $(sed -n 2p "$work/log"); imported $products products in $seconds s"
echo "   load average $(cut -d' ' -f1-3 /proc/loadavg)"
for c in $connections; do
  out=$(BENCH_TOKEN=$token wrk -t"$(( c < 2 ? 1 : 2 ))" -c"$c" -d"$duration" --latency \
    -s bench/server_search_bench.lua "http://127.0.0.1:$port")
  printf '%-8s GET /inventory/me?keyword=  %3d conn  %9s req/s  p50 %8s  p99 %8s  non-2xx %s\n' "$engine" "$c" \
    "$(awk '/^Requests\/sec/ {print $2}' <<<"$out")" "$(awk '$1 == "50%" {print $2}' <<<"$out")" \
    "$(awk '$1 == "99%" {print $2}' <<<"$out")" "$(awk '/Non-2xx/ {print $5}' <<<"$out" | grep . || echo 0)"
done
echo "   load average $(cut -d' ' -f1-3 /proc/loadavg)"
