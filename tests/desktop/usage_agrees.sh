#!/usr/bin/env bash
# The synopsis is written in four places; this keeps them one text.
#   usage_agrees.sh BINARY docs/automation.md README.md curbside.6
set -euo pipefail
binary=$1 automation=$2 readme=$3 manpage=$4
status=0
fail() { echo "usage_agrees.sh: $*" >&2; status=1; }

# The fenced block whose first line starts with "curbside [" is the synopsis.
synopsis() {
  awk '/^```/ { if (inside && block ~ /^curbside \[/) { printf "%s", block; exit }
                inside = !inside; block = ""; next }
       inside { block = block $0 "\n" }' "$1"
}

help=$("$binary" --help)
# Here-strings rather than pipes below: a reader that stops early (grep -q, awk's exit)
# would break the pipe, and pipefail would call that a failure.
want=$(awk 'NF == 0 { exit } { print }' <<< "$help")
for doc in "$automation" "$readme"; do
  got=$(synopsis "$doc")
  [ "$got" = "$want" ] || fail "the synopsis in $doc differs from --help:
$(diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") || true)"
done

# Every option of the synopsis is explained by --help, in the option table of
# docs/automation.md and in the manual page.
man=$(sed 's/\\-/-/g' "$manpage")
for option in $(printf '%s\n' "$want" | grep -o -- '--[a-z-]*' | sort -u); do
  grep -Eq -- "^  $option( |\$)" <<< "$help" || fail "--help does not explain $option"
  grep -Eq -- "^\| \`$option( [^\`]*)?\` \|" "$automation" || fail "$automation has no table row for $option"
  grep -Eq -- "^\.B[I]? $option( |\$)" <<< "$man" || fail "the manual page does not explain $option"
done
exit $status
