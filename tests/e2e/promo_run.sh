#!/usr/bin/env bash
# The real binary against a local server: the pop-up, the card and the list filled
# from it, the analytics posted to its collector, a 65-second run's play time in the
# analytics file, and SIGTERM ending a run with its game-quit event.
#   promo_run.sh BINARY PROMO_SERVER SCRIPTS DATA_DIR
set -uo pipefail
binary=$1 server=$2 scripts=$3 dir=$4
rm -rf "$dir" && mkdir -p "$dir"
fail() { echo "promo_run.sh: $*" >&2; [ -f "$dir/log.txt" ] && tail -n 30 "$dir/log.txt"; exit 1; }

coproc SERVER { "$server" --apps 5 --version 3 --collected "$dir/collected.jsonl"; }
read -r port <&"${SERVER[0]}" || fail "the promo server did not start"
stop_server() { kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null; }
trap stop_server EXIT
base="http://127.0.0.1:$port"
export CURBSIDE_PROMO_URL="$base/promo.json" CURBSIDE_NATIVE_ADS_URL="$base/native.json" \
       CURBSIDE_MORE_APPS_URL="$base/more.json" CURBSIDE_ANALYTICS_URL="$base/collect"

# The script ends by waiting for the collector's answer: its few headless seconds pass in
# a few wall-clock milliseconds, less than a loaded machine may take to post a batch (the
# events would wait in the outbox for the next run, and this check would find none).
"$binary" --headless --data-dir "$dir/promo" --seed 3 --script "$scripts/promo_local_server.jsonl" \
  > "$dir/log.txt" 2>&1 || fail "the promo script failed"
for f in Quenda_SelfCrossPromo.json Quenda_NativeAds.json Quenda_MoreApps.json \
         SelfCrossPromo_4.png NativeAds_4.png MoreAppIcon_4.png; do
  [ -s "$dir/promo/$f" ] || fail "no $f in the data folder"
done
grep -q '"event":"game_start"' "$dir/collected.jsonl" 2>/dev/null || fail "the collector got no game_start"

# 65 s of game time: the game-start event and the play time at quit.
unset CURBSIDE_ANALYTICS_URL
"$binary" --headless --data-dir "$dir/time" --script "$scripts/analytics_play_time.jsonl" \
  > "$dir/log.txt" 2>&1 || fail "the 65-second run failed"
grep -q '"event":"game_start"' "$dir/time/analytics.jsonl" || fail "no game_start event"
grep -Eq '"event":"GameQuit_GameplayTime: 0:1:(5|6)"' "$dir/time/analytics.jsonl" ||
  fail "no game-quit event at 0:1:5: $(tail -n 1 "$dir/time/analytics.jsonl")"

# SIGTERM: the game quits as if its window was closed.
"$binary" --headless --data-dir "$dir/term" --log "$dir/log.txt" > /dev/null 2>&1 &
game=$!
for _ in $(seq 50); do [ -s "$dir/term/analytics.jsonl" ] && break; sleep 0.1; done
sleep 0.3
kill -TERM "$game"
wait "$game"; code=$?
[ "$code" = 0 ] || fail "exit code $code after SIGTERM"
grep -q 'Quit: SIGTERM received' "$dir/log.txt" || fail "no SIGTERM line"
grep -q '"event":"GameQuit_GameplayTime: ' "$dir/term/analytics.jsonl" || fail "no game-quit event after SIGTERM"
echo "promo_run.sh: all good"
