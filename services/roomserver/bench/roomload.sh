#!/usr/bin/env bash
# The room service under load, beside a bare WebSocket echo on the same number of threads:
#   services/roomserver/bench/roomload.sh BUILD_DIR [ROOMS] [SECONDS] [THREADS] [LOAD_THREADS]
# Starts a game server and carrom-roomd on loopback, runs carrom-roomload against them, then the same
# load against the echo, and prints the service's CPU per relayed message and its memory per idle
# member (resident memory with ROOMS rooms connected and idle, over the members).
#
# Latency on a shared machine is only as good as the CPU the processes get: the script prints the
# load average and how long the service's threads (and the load tool's, in its own lines) waited on a
# run queue for a CPU. When that wait is a large share of their CPU time, the figures measure the
# machine, not the service. LOAD_THREADS (default THREADS) are the load tool's client threads.
#
# A reproducible outside load: OUTSIDE_LOAD=N runs N busy loops while each of the two loads streams,
# the same for both: unpinned processes in a session of their own, as another build's compilers are
# (the kernel shares CPU time between sessions first, so loops inside this script's session would
# only compete with the service and the tool). ROUNDS=R measures the service and the echo R times
# in turn, so each pair shares the same minutes.
set -euo pipefail
build=${1:?build directory}
rooms=${2:-1000}
seconds=${3:-20}
threads=${4:-4}
loadThreads=${5:-$threads}
outsideLoad=${OUTSIDE_LOAD:-0}
rounds=${ROUNDS:-1}
work=$(mktemp -d)
busy=
stopBusy() {
  if [ -n "$busy" ]; then kill "$busy" 2>/dev/null || true; wait "$busy" 2>/dev/null || true; fi
  busy=
}
startBusy() {
  [ "$outsideLoad" -gt 0 ] || return 0
  setsid bash -c 'trap "kill 0" TERM; for _ in $(seq '"$outsideLoad"'); do bash -c "while :; do :; done" & done; wait' &
  busy=$!
}
trap 'stopBusy; kill $roomd $game 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
cat > "$work/rooms.json" <<JSON
{ "listen": "127.0.0.1:18766", "gameServer": "http://127.0.0.1:18765/carrom/v1/", "threads": $threads,
  "maxConnectionsPerAddress": 1000000, "maxMessagesPerSecond": 100000, "maxRoomMessagesPerSecond": 100000 }
JSON
"$build/services/gameserver/carrom-server" --listen 127.0.0.1:18765 --data-dir "$work/game" 2>"$work/game.log" &
game=$!
"$build/services/roomserver/carrom-roomd" --settings "$work/rooms.json" --log-level warning 2>"$work/roomd.log" &
roomd=$!
for _ in $(seq 100); do
  (exec 3<>/dev/tcp/127.0.0.1/18766) 2>/dev/null && (exec 3<>/dev/tcp/127.0.0.1/18765) 2>/dev/null && break
  sleep 0.1
done
load="$build/services/roomserver/carrom-roomload"
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$roomd/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$roomd/status"; }
# Nanoseconds the service's threads have waited for a CPU (schedstat's second field).
waited() { cat /proc/"$roomd"/task/*/schedstat 2>/dev/null | awk '{w += $2} END {printf "%.0f\n", w}'; }
# The whole machine's CPU use (all processes, ours included), from /proc/stat: busy, idle, stolen.
machine() { awk '/^cpu / {print $2 + $3 + $4 + $7 + $8, $5 + $6, $9}' /proc/stat; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

base=$(rss)
"$load" --room-server ws://127.0.0.1:18766/ --game-server http://127.0.0.1:18765/carrom/v1/ --rooms "$rooms" \
  --seconds 4 --idle 2>"$work/idle.log" &
idle=$!
sleep 3.5
held=$(rss)
wait $idle || true
echo "memory: $(( (held - base) * 1024 / (rooms * 2) )) bytes per idle member ($rooms rooms, RSS $base -> $held KiB)"

for round in $(seq "$rounds"); do
[ "$rounds" -gt 1 ] && echo "round $round of $rounds"
[ "$outsideLoad" -gt 0 ] && echo "outside load: $outsideLoad busy loops while streaming"
startBusy
before=$(cpu)
waitBefore=$(waited)
machineBefore=$(machine)
"$load" --room-server ws://127.0.0.1:18766/ --game-server http://127.0.0.1:18765/carrom/v1/ --rooms "$rooms" \
  --seconds "$seconds" --threads "$loadThreads" --json | tee "$work/rooms.out" || true
after=$(cpu)
waitAfter=$(waited)
machineAfter=$(machine)
stopBusy
relayed=$(tail -1 "$work/rooms.out" | sed 's/.*"messages":\([0-9]*\).*/\1/')
echo "room service CPU: $(awk -v t=$(( after - before )) -v k="$ticks" -v m="$relayed" -v w=$(( waitAfter - waitBefore )) \
  'BEGIN { s = t / k; share = s > 0 ? w / 1e9 * 100 / s : 0
           printf "%.2f s, %.2f us a relayed message; its threads waited %.2f s for a CPU (%.0f%% of their CPU time)", s, s * 1e6 / m, w / 1e9, share }')"
echo "machine while streaming: $(echo "$machineBefore $machineAfter" | awk '{b = $4 - $1; i = $5 - $2; s = $6 - $3; t = b + i + s
  printf "%.0f%% busy, %.0f%% idle, %.0f%% stolen by the host", b * 100 / t, i * 100 / t, s * 100 / t}'); load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "echo on $threads threads:"
startBusy
"$load" --echo --echo-threads "$threads" --rooms "$rooms" --seconds "$seconds" --threads "$loadThreads" --json || true
stopBusy
done
