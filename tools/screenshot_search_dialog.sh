#!/usr/bin/env bash
# Draws the Search dialog of the desktop shell over the sample database under a virtual X display
# (xvfb-run) and writes docs/search-dialog.png: the field Notes chosen and "whal" typed, with the
# index shown beside the value. Makes the sample database first (tools/demo.sh).
#   bash tools/screenshot_search_dialog.sh [FIELD [VALUE]]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/demo.sh >/dev/null
cmake --build build -j"$(nproc)" --target orvalion-desktop >/dev/null
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  build/orvalion-desktop --screenshot-search docs/search-dialog.png "${1:-(Any text field)}" \
  "${2:-whal}" @sample build/sample/sample.tex
echo "wrote docs/search-dialog.png"
