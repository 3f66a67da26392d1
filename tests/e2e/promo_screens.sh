#!/usr/bin/env bash
# The cross-promotion pop-up, the native ad card and the more-apps list, filled from a
# local server, windowed under a virtual display, photographed and checked for showing
# a picture. docs/screens/ holds the pictures this takes.
#   promo_screens.sh BINARY PROMO_SERVER PNG_CHECK SCRIPT OUT_DIR
set -euo pipefail
binary=$1 server=$2 check=$3 script=$4 dir=$5
rm -rf "$dir" && mkdir -p "$dir/shots"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export LP_NUM_THREADS=2
coproc SERVER { "$server" --apps 6 --version 3; }
read -r port <&"${SERVER[0]}"
trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT
base="http://127.0.0.1:$port"
export CURBSIDE_PROMO_URL="$base/promo.json" CURBSIDE_NATIVE_ADS_URL="$base/native.json" \
       CURBSIDE_MORE_APPS_URL="$base/more.json"
xvfb-run -a -s "-screen 0 1280x720x24" "$binary" --data-dir "$dir/data" --script "$script" \
  --screenshot-dir "$dir/shots" --platform linux --seed 4 > "$dir/log.txt" 2>&1 || {
  tail -30 "$dir/log.txt"; echo "the windowed run failed" >&2; exit 1; }
"$check" "$dir"/shots/*.png
[ "$(ls "$dir"/shots/*.png | wc -l)" -eq 3 ] || { echo "expected 3 screenshots" >&2; exit 1; }
