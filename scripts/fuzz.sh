#!/usr/bin/env bash
# Builds the records fuzz target with clang (libFuzzer, ASan, UBSan) in its own build directory and
# runs it for a bounded time. Exits non-zero when the build fails or the fuzzer finds a crash; the
# crashing input is left in the build directory as crash-*.
#   scripts/fuzz.sh [--seconds N] [--build-dir DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
build="$here/build/fuzz"
usage() { echo "usage: $0 [--seconds N] [--build-dir DIR]" >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds=*) seconds="${1#*=}" ;;
        --seconds) [ $# -ge 2 ] || usage; seconds="$2"; shift ;;
        --build-dir=*) build="${1#*=}" ;;
        --build-dir) [ $# -ge 2 ] || usage; build="$2"; shift ;;
        --help|-h) echo "usage: $0 [--seconds N] [--build-dir DIR]"; exit 0 ;;
        *) echo "$0: unknown option '$1'" >&2; usage ;;
    esac
    shift
done
case "$seconds" in ''|*[!0-9]*) echo "$0: --seconds takes a whole number, not '$seconds'" >&2; exit 2 ;; esac
mkdir -p "$build" && build="$(cd "$build" && pwd)"
command -v clang++ >/dev/null || { echo "$0: clang++ is not installed (scripts/install-deps.sh)" >&2; exit 1; }

cmake -S "$here/server/records/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-4}" >/dev/null
# The fuzzer adds what it finds to a corpus of its own; the seeds in the tree stay as they are.
mkdir -p "$build/corpus"
cp -n "$here"/server/records/fuzz/corpus/* "$build/corpus/"
cd "$build"
exec ./carrom_records_fuzz -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=4096 -timeout=30 \
    -print_final_stats=1 -dict="$here/server/records/fuzz/records.dict" "$build/corpus"
