#!/usr/bin/env bash
# Cold start of the client: process start to the first painted frame of the splash screen,
# median of repeated runs under a virtual X display. Usage: bench/cold_start.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
client=build/src/kestrova
[ -x "$client" ] || scripts/build
export TMPDIR=$(mktemp -d)
trap 'rm -rf "$TMPDIR"' EXIT

measure='for _ in $(seq "$0"); do
  KESTROVA_LAUNCHED_AT_NS=$(date +%s%N) "$1" 2>/dev/null | sed -n "s/^first frame after \([0-9.]*\) ms$/\1/p"
done'
times=$(xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "$measure" "$runs" "$client")
echo "$times" | sort -n | awk -v runs="$runs" '{ a[NR] = $1 } END {
  if (NR == 0) { print "no frame measured"; exit 1 }
  printf "cold start to first frame over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", NR, a[int((NR + 1) / 2)], a[1], a[NR] }'
