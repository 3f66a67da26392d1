#!/usr/bin/env bash
# Two runs over one data folder keep what the first stored; then a damaged
# store file is moved aside, not deleted, the player is told where it is kept, and
# the game starts afresh.
set -euo pipefail
binary=$1 data=$2 scripts=$3
rm -rf "$data" && mkdir -p "$data"
printf '%s\n' '{"set_pref": {"TotalEarning": 1234, "MusicChange": 0.25, "GameOver": "Crash"}}' > "$data/write.jsonl"
printf '%s\n' '{"expect_pref": {"TotalEarning": 1234, "MusicChange": 0.25, "GameOver": "Crash"}}' > "$data/read.jsonl"
"$binary" --headless --data-dir "$data" --script "$data/write.jsonl" >/dev/null 2>&1
"$binary" --headless --data-dir "$data" --script "$data/read.jsonl" >/dev/null 2>&1 || {
  echo "the second run did not find what the first stored" >&2; exit 1; }

head -c 4096 /dev/urandom > "$data/prefs.sqlite"
rm -f "$data/prefs.sqlite-wal" "$data/prefs.sqlite-shm"
printf '%s\n' '{"expect_pref": {"TotalEarning": 0}}' '{"wait_scene": "MainMenu", "timeout": 5}' > "$data/fresh.jsonl"
output=$("$binary" --headless --verbose --data-dir "$data" --script "$data/fresh.jsonl" 2>&1) || {
  printf '%s\n' "$output" | tail -20; echo "the game did not survive a damaged store" >&2; exit 1; }
printf '%s\n' "$output" | grep -q "\[error\] preference store .* moved it aside" || { echo "no error line about the damaged store" >&2; exit 1; }
printf '%s\n' "$output" | grep -q "Toast: Your saved progress was damaged. It is kept as prefs.sqlite.corrupt-" || { echo "the player was not told where the damaged store is kept" >&2; exit 1; }
ls "$data" | grep -q '^prefs.sqlite.corrupt-' || { echo "the damaged store was not kept" >&2; exit 1; }
echo "ok"
