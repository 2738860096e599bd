#!/usr/bin/env bash
# Cold start of the client: process start to the first painted frame of any of its windows (the
# splash comes first), and the resident memory then, median of repeated runs under a virtual X
# display, next to an empty Qt window started and probed the same way. Usage: bench/cold_start.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
client=build/src/kestrova
floor=build/bench/minimal_window_bench
[ -x "$client" ] || scripts/build
[ -x "$floor" ] || cmake --build build --target minimal_window_bench
export TMPDIR=$(mktemp -d)
trap 'rm -rf "$TMPDIR"' EXIT

measure='for _ in $(seq "$0"); do
  KESTROVA_LAUNCHED_AT_NS=$(date +%s%N) "$1" 2>/dev/null | sed -n "s/^first frame after \([0-9.]*\) ms, \([0-9.]*\) MB$/\1 \2/p"
done'
report() { # name program
  local figures times memory
  figures=$(xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "$measure" "$runs" "$2")
  times=$(cut -d' ' -f1 <<<"$figures" | sed '/^$/d' | sort -n)
  memory=$(cut -s -d' ' -f2 <<<"$figures" | sort -n)
  if [ -z "$times" ]; then echo "$1: no frame measured"; return 1; fi
  paste -d' ' <(echo "$times") <(echo "$memory") | awk -v name="$1" '{ t[NR] = $1; m[NR] = $2 } END {
    printf "%-15s first frame over %d runs: median %.1f ms (min %.1f, max %.1f), %.1f MB\n", name, NR, t[int((NR + 1) / 2)], t[1], t[NR], m[int((NR + 1) / 2)] }'
}
report "kestrova" "$client"
report "empty Qt window" "$floor"
