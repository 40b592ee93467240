#!/usr/bin/env bash
# Makes the desktop shell known to the user's desktop: the menu entry, the icon, and the MIME type
# of databases (recognised by the tex file's first bytes), so that a file manager opens a database
# with orvalion-desktop. Installs for the current user only, with the XDG tools (Debian package
# xdg-utils); the program itself must be on the PATH (or give its directory as $1).
set -euo pipefail
cd "$(dirname "$0")"
if [ $# -ge 1 ]; then
  export PATH="$1:$PATH"
fi
command -v orvalion-desktop >/dev/null || echo "note: orvalion-desktop is not on the PATH yet"
xdg-mime install --mode user --novendor desktop/orvalion-database.xml
xdg-icon-resource install --mode user --novendor --context apps --size 64 desktop/orvalion.svg orvalion 2>/dev/null ||
  install -D -m 644 desktop/orvalion.svg "${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor/scalable/apps/orvalion.svg"
xdg-desktop-menu install --mode user --novendor desktop/orvalion-desktop.desktop
xdg-mime default orvalion-desktop.desktop application/x-orvalion-database
echo "installed: menu entry, icon and the database MIME type"
