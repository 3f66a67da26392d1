#!/usr/bin/env bash
# Runs a level script and checks the referee's delays from its log lines (game time):
#   fail: the failing barrier contact to isFailed is 3 s;
#   park: the fill of the parking spot takes 2.5 s and isComplete follows 3 s later.
set -euo pipefail
binary=$1 data=$2 script=$3 kind=$4
rm -rf "$data" && mkdir -p "$data"
log=$("$binary" --headless --verbose --data-dir "$data" --script "$script" 2>&1) || {
  printf '%s\n' "$log" | tail -30; echo "the script failed" >&2; exit 1; }
at() { printf '%s\n' "$log" | grep -o "Referee: $1 at [0-9.]* s" | head -n1 | awk '{print $(NF-1)}'; }
check() {  # name, from, to, expected, tolerance
  awk -v a="$2" -v b="$3" -v want="$4" -v tol="$5" -v name="$1" 'BEGIN {
    d = b - a; ok = (a != "" && b != "" && d >= want - tol && d <= want + tol);
    printf "%s: %.2f s (expected %.2f)\n", name, d, want; exit ok ? 0 : 1 }'
}
case "$kind" in
  fail) check "contact to isFailed" "$(at 'barrier contact 1')" "$(at isFailed)" 3.0 0.05 ;;
  park)
    check "fill of the spot" "$(at 'in the parking spot')" "$(at parked)" 2.5 0.05
    check "parked to isComplete" "$(at parked)" "$(at isComplete)" 3.0 0.05 ;;
  *) echo "unknown check $kind" >&2; exit 2 ;;
esac
