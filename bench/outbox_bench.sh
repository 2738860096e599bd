#!/usr/bin/env bash
# The outbox benchmark against a local kestrova-server on SQLite: starts the server with one shop
# and one product, then runs build/bench/outbox_bench (see there for what it times).
#   bench/outbox_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KESTROVA_BUILD_DIR:-build}
server=$build/server/kestrova-server
engine=sqlite
bench_email=bench@shop.test
source bench/server_start.sh
create_shop
start_server
product=$(python3 bench/server_seed.py "$port" "$token" 1)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
OUTBOX_BENCH_ROOT=http://127.0.0.1:$port OUTBOX_BENCH_TOKEN=$token OUTBOX_BENCH_PRODUCT=$product \
  "$build/bench/outbox_bench"
