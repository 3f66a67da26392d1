#!/usr/bin/env bash
# The menu entry and the AppStream metainfo pass Debian's validators.
#   validate_files.sh FILE.desktop FILE.metainfo.xml
set -euo pipefail
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "validate_files.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
desktop-file-validate "$1"
appstreamcli validate --no-net --pedantic "$2"
