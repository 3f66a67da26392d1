#!/usr/bin/env bash
# Installs the build into a prefix and runs the installed game through a script to the
# main menu and a level, with nothing of the build tree or the sources within its reach.
#   installed_game.sh BUILD_DIR SCRIPT SOURCE_DIR plain|sanitized
set -euo pipefail
build=$1 script=$2 source=$3 kind=$4
work=$build/tests/desktop/installed
rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" --strip > "$work/install.txt"
game=$work/prefix/bin/curbside
unset CURBSIDE_CONTENT

# The build tree's copy of the content goes out of reach while the installed game runs;
# it comes back however this script ends (and any build copies it again).
aside=$build/data.out-of-reach
rm -rf "$aside"
mv "$build/data" "$aside"
trap 'rm -rf "$build/data"; mv "$aside" "$build/data"' EXIT

fail() { echo "installed_game.sh: $*" >&2; exit 1; }

version=$("$game" --version)
[[ $version =~ ^curbside\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
"$game" --headless --data-dir "$work/data" --script "$script" --log "$work/log.txt" \
  > "$work/console.txt" 2>&1 || { cat "$work/console.txt"; fail "the installed game did not run the script"; }
grep -q "Scene: loading 'GamePlay'" "$work/log.txt" || fail "no level was loaded"

# Only the installed content was there to find: without it the game says where it looked.
mv "$work/prefix/share/curbside" "$work/prefix/share/curbside.gone"
if "$game" --headless --data-dir "$work/data" --max-seconds 1 > "$work/missing.txt" 2>&1; then
  fail "the game started without its content"
fi
grep -qF "cannot find the game's content (vehicles.json in $work/prefix/share/curbside," \
  "$work/missing.txt" || { cat "$work/missing.txt"; fail "the missing content is not named"; }

# No path of the sources or the build is compiled into the stripped binary. (The
# sanitizers keep source file names for their reports.)
if [ "$kind" = plain ]; then
  for dir in "$source" "$build"; do
    if grep -qaF "$dir" "$game"; then fail "the installed binary holds the path $dir"; fi
  done
fi
echo "installed_game.sh: the installed game ran to a level from $work/prefix"
