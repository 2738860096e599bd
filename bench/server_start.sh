# Sourced by the server benchmarks after $engine, $server and $bench_email are set: a work folder
# removed on exit, the database ($db), then start_server runs kestrova-server on it and sets
# $pid, $port and $token (signed in as $bench_email with "bench password").
# On PostgreSQL the benchmark runs again inside a throw-away cluster.
if [ "$engine" = postgres ] && [ -z "${BENCH_IN_PG:-}" ]; then
  exec env BENCH_IN_PG=1 pg_virtualenv "$0" postgres
fi
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
if [ "$engine" = postgres ]; then
  db="postgresql://$PGUSER:$PGPASSWORD@$PGHOST:$PGPORT/$PGDATABASE"
else
  db=$work/bench.db
fi

# Extra arguments go to create-shop (a GSTIN, a state).
create_shop() {
  echo "bench password" | "$server" create-shop --db "$db" --email "$bench_email" --business-name Bench "$@" >/dev/null
}

# A shop with a GSTIN and its busy bills: $1 sales of 3 lines seeded as the GST bench seeds them.
seed_gst_sales() {
  create_shop --gstin 27AAPFU0939F1ZV
  start_server
  local began
  began=$(date +%s)
  python3 bench/server_gst_seed.py "$port" "$token" "$1"
  echo "== $engine: seeded $1 sales of 3 lines in $(( $(date +%s) - began )) s"
}

start_server() {
  "$server" serve --db "$db" --listen 127.0.0.1:0 --data-dir "$work/files" >"$work/log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q '^listening' "$work/log" && break; sleep 0.1; done
  port=$(head -n 1 "$work/log" | sed 's/.*://')
  token=$(curl -s -H 'Content-Type: application/json' -d "{\"email\":\"$bench_email\",\"password\":\"bench password\"}" \
    "http://127.0.0.1:$port/api/v1/login" | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
}
