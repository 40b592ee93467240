#!/usr/bin/env bash
# Draws the desktop shell on the sample database under a virtual X display (xvfb-run) and writes
# the pictures README.md shows. Makes the sample database first (tools/demo.sh).
#   bash tools/screenshot.sh ['SEARCH TEXT']          # docs/desktop.png: the frame with the hits
#   bash tools/screenshot.sh --layout                 # docs/layout-view.png: through sample/books.lay
#   bash tools/screenshot.sh --preview ['SEARCH TEXT'] # docs/print-preview.png: through books.prn
#   bash tools/screenshot.sh --search [FIELD [VALUE]]  # docs/search-dialog.png: the Search dialog
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/demo.sh >/dev/null
cmake --build build -j"$(nproc)" --target orvalion-desktop >/dev/null
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
database=build/sample/sample.tex

# shoot SCREEN PICTURE ARGUMENTS...: runs the shell on a screen of that size with fresh settings.
shoot() {
  local screen=$1 picture=$2
  shift 2
  XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" \
    xvfb-run -a -s "-screen 0 ${screen}x24" build/orvalion-desktop "$@"
  echo "wrote $picture"
}

case "${1:-}" in
  --layout)
    shoot 1280x800 docs/layout-view.png --screenshot docs/layout-view.png \
      -e "LayoutOpen(\"$PWD/sample/books.lay\")" @sample "$database" ;;
  --preview)
    shoot 1280x1000 docs/print-preview.png --screenshot docs/print-preview.png \
      --screenshot-preview "$PWD/sample/books.prn" @sample "$database" "${2:-sea [or] river}" ;;
  --search)
    shoot 1280x800 docs/search-dialog.png --screenshot-search docs/search-dialog.png \
      "${2:-(Any text field)}" "${3:-whal}" @sample "$database" ;;
  *)
    shoot 1280x800 docs/desktop.png --screenshot docs/desktop.png @sample "$database" \
      "${1:-sea [or] river}" ;;
esac
