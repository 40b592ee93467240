#!/usr/bin/env bash
# Draws the desktop shell on the sample database under a virtual X display (xvfb-run) and writes
# the picture README.md shows: docs/desktop.png. Makes the sample database first (tools/demo.sh).
#   bash tools/screenshot.sh ['SEARCH TEXT']
#   bash tools/screenshot.sh --layout    # docs/layout-view.png: the record through sample/books.lay
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/demo.sh >/dev/null
cmake --build build -j"$(nproc)" --target orvalion-desktop >/dev/null
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
if [ "${1:-}" = "--layout" ]; then
  XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" \
    xvfb-run -a -s "-screen 0 1280x800x24" \
    build/orvalion-desktop --screenshot docs/layout-view.png \
    -e "LayoutOpen(\"$PWD/sample/books.lay\")" @sample build/sample/sample.tex
  echo "wrote docs/layout-view.png"
  exit 0
fi
XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  build/orvalion-desktop --screenshot docs/desktop.png @sample build/sample/sample.tex \
  "${1:-sea [or] river}"
echo "wrote docs/desktop.png"
