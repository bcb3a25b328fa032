#!/usr/bin/env bash
# Start-up time: from the moment the program is started to its first frame shown in the window, the
# median of five runs. Needs a display (e.g. `Xvfb :99 -screen 0 1280x1024x24 &` and DISPLAY=:99).
#   bench/startup-time.sh [PROGRAM] [ARGS...]     (default build/release/app/carrom)
set -euo pipefail
program=${1:-build/release/app/carrom}
shift || true
runs=()
for i in 1 2 3 4 5; do
    start=$(date +%s.%N)
    line=$("$program" --frames 1 --frame-stats "$@" 2>/dev/null | grep '^frames ')
    first=$(sed -n 's/.*first_frame_unix \([0-9.]*\).*/\1/p' <<<"$line")
    runs+=("$(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
done
printf '%s\n' "${runs[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "start to first frame: median %s ms (runs:", v[3]; for (i = 1; i <= NR; i++) printf " %s", v[i]; print ")" }'
