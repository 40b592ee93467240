#!/usr/bin/env bash
# Draws the print preview of the sample database's hits through sample/books.prn under a virtual
# X display (xvfb-run) and writes docs/print-preview.png. Makes the sample database first
# (tools/demo.sh).
#   bash tools/screenshot_preview.sh ['SEARCH TEXT']
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/demo.sh >/dev/null
cmake --build build -j"$(nproc)" --target orvalion-desktop >/dev/null
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" \
  xvfb-run -a -s "-screen 0 1280x1000x24" \
  build/orvalion-desktop --screenshot docs/print-preview.png \
  --screenshot-preview "$PWD/sample/books.prn" @sample build/sample/sample.tex \
  "${1:-sea [or] river}"
echo "wrote docs/print-preview.png"
