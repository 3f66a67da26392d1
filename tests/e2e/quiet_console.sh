#!/usr/bin/env bash
# The console shows warnings and errors only; --log FILE gets every line; --verbose
# brings the info lines back. Windowed (when xvfb-run is there) the sound library's
# complaints about a missing card never reach the terminal either.
#   quiet_console.sh BINARY SCRIPT DIR
set -euo pipefail
binary=$1 script=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir"
fail() { echo "quiet_console.sh: $*" >&2; exit 1; }

"$binary" --headless --data-dir "$dir/data" --script "$script" --log "$dir/log.txt" \
  > "$dir/console.txt" 2>&1 || { cat "$dir/console.txt"; fail "the quiet run failed"; }
if grep -q '\[info\]' "$dir/console.txt"; then cat "$dir/console.txt"; fail "info lines on a quiet console"; fi
grep -q "\[info\] Scene: loading 'MainMenu'" "$dir/log.txt" || fail "the log file lacks the info lines"

"$binary" --headless --verbose --data-dir "$dir/data" --script "$script" > "$dir/verbose.txt" 2>&1 ||
  fail "the verbose run failed"
grep -q "\[info\] Scene: loading 'MainMenu'" "$dir/verbose.txt" || fail "--verbose shows no info lines"

if command -v xvfb-run >/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # the GL driver's leftovers
  export LP_NUM_THREADS=2
  xvfb-run -a -s "-screen 0 1280x720x24" "$binary" --data-dir "$dir/window" --script "$script" \
    --log "$dir/window-log.txt" > "$dir/window.txt" 2>&1 || { cat "$dir/window.txt"; fail "the windowed run failed"; }
  if grep -Eq 'ALSA lib|\[info\]' "$dir/window.txt"; then cat "$dir/window.txt"; fail "noise on the windowed console"; fi
  grep -Eq "audio: ([0-9]+ channels|no sound device; the game runs silent)" "$dir/window-log.txt" ||
    fail "the log does not say whether there is sound"
fi
