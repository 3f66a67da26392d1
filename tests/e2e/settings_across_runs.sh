#!/usr/bin/env bash
# Settings saved in the main menu are in force in the level that follows, and the
# graphics level is back at the next start before the panel is opened again.
set -euo pipefail
binary=$1 data=$2 scripts=$3
rm -rf "$data" && mkdir -p "$data"
"$binary" --headless --data-dir "$data" --script "$scripts/settings_main_menu_to_level.jsonl" > "$data/first.txt" 2>&1 || {
  tail -20 "$data/first.txt"; echo "the first run failed" >&2; exit 1; }
"$binary" --headless --data-dir "$data" --script "$scripts/settings_next_run.jsonl" > "$data/second.txt" 2>&1 || {
  tail -20 "$data/second.txt"; echo "the next run did not start at the saved graphics level" >&2; exit 1; }
echo "ok"
