#!/usr/bin/env bash
# The main menu's settings panel and the pause menu in each control mode, with the
# level each mode leaves on screen, windowed under a virtual display, photographed
# and checked for showing a picture. docs/screens/ holds the pictures this takes.
#   settings_screens.sh BINARY PNG_CHECK SCRIPT OUT_DIR
set -euo pipefail
binary=$1 check=$2 script=$3 dir=$4
rm -rf "$dir" && mkdir -p "$dir/shots"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export LP_NUM_THREADS=2
xvfb-run -a -s "-screen 0 1280x720x24" "$binary" --data-dir "$dir/data" --script "$script" \
  --screenshot-dir "$dir/shots" --platform linux > "$dir/log.txt" 2>&1 || {
  tail -30 "$dir/log.txt"; echo "the windowed run failed" >&2; exit 1; }
"$check" "$dir"/shots/*.png
[ "$(ls "$dir"/shots/*.png | wc -l)" -eq 7 ] || { echo "expected 7 screenshots" >&2; exit 1; }
