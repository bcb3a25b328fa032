#!/usr/bin/env bash
# Three carrom-server processes on PostgreSQL behind nginx, beside one process on SQLite and nginx
# serving a static file of the same size, in the same run on this machine (wrk, 256 connections):
#   1. syncUserData: the three processes at least 1.5x the single SQLite process, p99 <= 10 ms.
#   2. Purchases (a coin-moving write) per second across the three processes, with the ledger
#      checked after: every balance equals its ledger, every purchase has its row.
# The cluster syncs to disk as a production one does (no --fast).
#
#   services/gameserver/bench/postgres-goals.sh [path/to/carrom-server] [seconds]
#
# Needs wrk, nginx and PostgreSQL (scripts/install-deps.sh --bench). Exit status 3 when a goal is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
server_bin=$(realpath "${1:-build/release/services/gameserver/carrom-server}")
seconds=${2:-10}
command -v wrk >/dev/null 2>&1 || { echo "error: wrk is not installed" >&2; exit 1; }
exec "$here/../scripts/pg-three-servers.sh" --server "$server_bin" --setting '"startingCoins": 1000000' \
  -- python3 "$here/postgres_goals.py" "$server_bin" "$seconds"
