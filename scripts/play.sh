#!/usr/bin/env bash
# Starts the game from a build folder: the window when a display is there, otherwise a headless run.
set -euo pipefail
dir="$1"; shift || true
bin="$dir/app/carrom"
[ -x "$bin" ] || bin="$dir/carrom"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the game headless for 600 frames instead."
exec "$bin" --headless --frames 600 "$@"
