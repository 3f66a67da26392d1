#!/usr/bin/env bash
# A saved game that cannot be opened the usual way is never played over on zeros,
# nor written over.
#   saved_progress.sh CASE BINARY STORE_HOLDER
# CASE: held | read_only | bad_folder | full_disk. Exit 77: the case cannot be set up
# on this machine (CTest shows it as skipped).
set -uo pipefail
case_name=$1 binary=$2 holder=$3
# In the temp folder: another user must reach it when a case runs the game as one.
work=$(mktemp -d "${TMPDIR:-/tmp}/curbside-progress-XXXXXX")
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
data=$work/data

fail() { echo "saved_progress.sh $case_name: $*" >&2; exit 1; }
game() { "$binary" --headless --verbose --data-dir "$data" "$@"; }
script() { local f=$work/$1.jsonl; shift; printf '%s\n' "$@" > "$f"; chmod 644 "$f"; echo "$f"; }

# As a player well into the game leaves it.
save() {
  mkdir -p "$data"
  game --script "$(script save '{"set_pref": {"TotalEarning": 1234, "UnlockedLevel": 7}}')" \
    >/dev/null 2>&1 || fail "could not write the save"
}

expect_saved() {
  local prefs
  prefs=$(game --dump-prefs --max-seconds 0.05 2>/dev/null)
  printf '%s' "$prefs" | grep -q '"TotalEarning":{"kind":"int","value":1234}' &&
    printf '%s' "$prefs" | grep -q '"UnlockedLevel":{"kind":"int","value":7}' ||
    fail "the save changed: $prefs"
}

# Runs the game as a user who may not write where root may (root ignores permission bits).
as_player() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

case $case_name in
held)
  save
  before=$(sha256sum < "$data/prefs.sqlite")
  "$holder" "$data/prefs.sqlite" "$work/held" & holder_pid=$!
  for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.05; done
  [ -e "$work/held" ] || fail "the holder could not take the lock"
  started=$(date +%s%N)
  # Headless seconds pass as fast as frames run (a splash frame takes well under a
  # microsecond): the last wait must outlast the game's wall-clock wait by far.
  output=$(game --script "$(script wait '{"wait": 3}' '{"expect_active": "progressWait"}' \
    '{"wait_scene": "MainMenu", "timeout": 1e9}')" 2>&1)
  code=$?
  waited_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  kill "$holder_pid"; wait "$holder_pid" 2>/dev/null
  [ "$code" = 1 ] || { printf '%s\n' "$output" | tail -20; fail "exit code $code, expected 1"; }
  printf '%s\n' "$output" | grep -q "^curbside: the saved progress .* is held by another process; quitting without touching it$" ||
    fail "no message on standard error"
  printf '%s\n' "$output" | grep -q "Toast: Your saved progress is in use by another program" ||
    fail "no message on screen"
  printf '%s\n' "$output" | grep -q "Scene: loading 'MainMenu'" && fail "the game went on past the splash"
  [ "$waited_ms" -ge 4500 ] || fail "gave up after $waited_ms ms, without waiting for the other program"
  [ "$(sha256sum < "$data/prefs.sqlite")" = "$before" ] || fail "the save was written"
  expect_saved
  ;;
read_only)
  save
  chmod 755 "$data"; chmod 644 "$data"/*
  [ "$(id -u)" -eq 0 ] || { chmod 555 "$data"; chmod 444 "$data/prefs.sqlite"; }
  before=$(sha256sum < "$data/prefs.sqlite")
  play=$(script play '{"expect_pref": {"TotalEarning": 1234, "UnlockedLevel": 7}}' \
    '{"wait_scene": "MainMenu", "timeout": 10}' \
    '{"expect_log": "Toast: Progress cannot be saved right now: the data folder cannot be written."}' \
    '{"set_pref": {"TotalEarning": 1300}}')
  output=$(as_player "$binary" --headless --verbose --data-dir "$data" --script "$play" 2>&1)
  code=$?
  chmod 755 "$data"; chmod 644 "$data/prefs.sqlite"
  [ "$code" = 0 ] || { printf '%s\n' "$output" | tail -20; fail "exit code $code: not played on the save"; }
  printf '%s\n' "$output" | grep -Eq "^curbside: [0-9]+ changes? could not be saved: the data folder cannot be written.$" ||
    fail "the unsaved change at quit was not told"
  [ "$(sha256sum < "$data/prefs.sqlite")" = "$before" ] || fail "the save was written"
  expect_saved
  ;;
bad_folder)
  mkdir -p "$work/parent"
  printf 'not a folder' > "$work/parent/data"
  output=$("$binary" --headless --data-dir "$work/parent/data" --max-seconds 1 2>&1)
  [ $? = 1 ] || fail "a file in place of the data folder: exit code not 1"
  printf '%s\n' "$output" | grep -q "^curbside: Data folder .*/parent/data cannot be used: Not a directory$" ||
    fail "a file in place of the data folder: no clear message"
  [ "$(cat "$work/parent/data")" = "not a folder" ] && [ "$(ls "$work/parent")" = data ] ||
    fail "something was written"
  # A folder the player may not enter.
  mkdir -p "$work/locked/data" && chmod 700 "$work/locked" && chmod 755 "$work/locked/data"
  if [ "$(id -u)" -ne 0 ]; then chmod 000 "$work/locked"; fi
  output=$(as_player "$binary" --headless --data-dir "$work/locked/data" --max-seconds 1 2>&1)
  code=$?
  chmod 700 "$work/locked"
  [ "$code" = 1 ] || fail "a folder without permission: exit code $code, not 1"
  printf '%s\n' "$output" | grep -q "^curbside: Data folder .* cannot be used: Permission denied$" ||
    fail "a folder without permission: no clear message"
  [ -z "$(ls "$work/locked/data")" ] || fail "something was written"
  ;;
full_disk)
  # A 64 KiB disk of the test's own, in a mount namespace (as root, or as the
  # namespace's root where user namespaces are allowed).
  mkdir -p "$data"
  unshare_flags=(--mount)
  [ "$(id -u)" -eq 0 ] || unshare_flags+=(--map-root-user)
  unshare "${unshare_flags[@]}" true 2>/dev/null || { echo "cannot make a mount namespace"; exit 77; }
  export -f fail game script save expect_saved
  export binary data work case_name
  unshare "${unshare_flags[@]}" bash -c '
    mount --make-rprivate / && mount -t tmpfs -o size=64k tmpfs "$data" || exit 77
    save
    dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null
    play=$(script play "{\"expect_pref\": {\"TotalEarning\": 1234, \"UnlockedLevel\": 7}}" \
      "{\"wait_scene\": \"MainMenu\", \"timeout\": 10}" \
      "{\"expect_log\": \"Toast: Progress cannot be saved right now: the disk is full.\"}" \
      "{\"set_pref\": {\"Level\": 3}}")
    output=$(game --script "$play" 2>&1) || { printf "%s\n" "$output" | tail -20; fail "not played on the save"; }
    rm "$data/filler"
    expect_saved
  '
  code=$?
  [ "$code" = 77 ] && { echo "cannot mount a tmpfs here"; exit 77; }
  [ "$code" = 0 ] || exit 1
  ;;
*)
  fail "unknown case"
  ;;
esac
echo ok
