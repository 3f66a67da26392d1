#!/usr/bin/env bash
# Runs the game once for an end-to-end test, in a data folder of its own.
#   run.sh BINARY DATA_DIR EXPECTED_EXIT EXPECTED_OUTPUT_REGEX -- GAME_ARGS...
# The data folder is emptied first unless KEEP_DATA=1 (for tests that need a
# store left by an earlier run, or a file planted there).
set -uo pipefail
binary=$1 data=$2 want_exit=$3 want_output=$4
shift 4
[ "${1:-}" = "--" ] && shift
[ "${KEEP_DATA:-0}" = 1 ] || rm -rf "$data"
mkdir -p "$data"
output=$("$binary" --headless --data-dir "$data" "$@" 2>&1)
code=$?
if [ "$code" != "$want_exit" ]; then
  printf '%s\n' "$output" | tail -n 40
  echo "run.sh: exit code $code, expected $want_exit" >&2
  exit 1
fi
if [ -n "$want_output" ] && ! printf '%s\n' "$output" | grep -E -q -- "$want_output"; then
  printf '%s\n' "$output" | tail -n 40
  echo "run.sh: output has no line matching: $want_output" >&2
  exit 1
fi
exit 0
