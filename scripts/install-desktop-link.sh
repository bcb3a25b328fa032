#!/usr/bin/env bash
# Registers the game as the handler of carrom:// links for the current user: a .desktop file in
# the user's applications folder (MimeType=x-scheme-handler/carrom) pointing at the given program,
# made the default with xdg-mime. Touches only the user's own folders. Run by `make install-desktop`,
# never by the build or the tests.
#   scripts/install-desktop-link.sh [PATH_TO_CARROM]   (default: build/release/app/carrom)
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/release/app/carrom}")"
if [ ! -x "$program" ]; then
  echo "error: $program is not an executable (build it first: make build-release)" >&2
  exit 1
fi
case "$program" in
  *[[:space:]\"\'\`\$\\%]*) echo "error: the program's path must not hold spaces, quotes, \$, \\ or %" >&2; exit 1 ;;
esac
command -v xdg-mime >/dev/null || { echo "error: xdg-mime is missing (Debian: xdg-utils)" >&2; exit 1; }

apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
desktop="$apps/carrom.desktop"
cat > "$desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Carrom
Comment=Carrom board game
Exec=$program %u
Terminal=false
Categories=Game;BoardGame;
MimeType=x-scheme-handler/carrom;
DESKTOP
xdg-mime default carrom.desktop x-scheme-handler/carrom
if command -v update-desktop-database >/dev/null; then update-desktop-database "$apps" || true; fi
echo "carrom:// links now open $program"
