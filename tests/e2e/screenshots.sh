#!/usr/bin/env bash
# A script's screenshots of the game, windowed under a virtual display, each checked
# for showing a picture:  screenshots.sh BINARY PNG_CHECK SCRIPT OUT_DIR [COUNT (6)]
set -euo pipefail
binary=$1 check=$2 script=$3 dir=$4 count=${5:-6}
rm -rf "$dir" && mkdir -p "$dir/shots"
# The GL driver leaves a few hundred bytes behind at exit that no suppression can
# name; leak checking stays on everywhere else.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export LP_NUM_THREADS=2
xvfb-run -a -s "-screen 0 1280x720x24" "$binary" --data-dir "$dir/data" --script "$script" \
  --screenshot-dir "$dir/shots" --platform linux > "$dir/log.txt" 2>&1 || {
  tail -30 "$dir/log.txt"; echo "the windowed run failed" >&2; exit 1; }
"$check" "$dir"/shots/*.png
[ "$(ls "$dir"/shots/*.png | wc -l)" -eq "$count" ] || { echo "expected $count screenshots" >&2; exit 1; }
