#!/usr/bin/env bash
# Load test: the "syncUserData" action of carrom-server against nginx serving a static file of the
# same size, on this machine, in the same run, with wrk at 64 connections.
# Goal: at least 0.5x nginx's requests per second, and a p99 latency of at most 5 ms for the sync.
#
#   services/gameserver/bench/sync-vs-nginx.sh [path/to/carrom-server] [seconds]
#   WRK_THREADS=1 ...   one load thread instead of two (wrk is then the limit for both servers)
#
# Needs wrk, nginx and curl (Debian: apt-get install wrk nginx-light curl).
set -euo pipefail

server_bin=${1:-build/release/services/gameserver/carrom-server}
seconds=${2:-15}
connections=64
threads=${WRK_THREADS:-2}  # wrk threads; they take cores from both servers alike
server_port=18780
nginx_port=18781

for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "error: $tool is not installed" >&2; exit 1; }
done
[ -x "$server_bin" ] || { echo "error: no server binary at $server_bin (build it first)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wait_for_port() {
  for _ in $(seq 1 100); do
    curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0
    sleep 0.1
  done
  echo "error: nothing listens on port $1" >&2
  exit 1
}

# The server logs one line per request; at these rates that is the disk's business, not the bench's.
"$server_bin" --listen "127.0.0.1:$server_port" --data-dir "$work/data" 2>"$work/server.log" &
server_pid=$!
wait_for_port "$server_port"

login=$(curl -s -X POST "http://127.0.0.1:$server_port/carrom/v1/json?action=userLogin" \
  --data "login_type=GUEST&user_name=Bench&device_id=bench")
token=$(printf '%s' "$login" | python3 -c 'import json,sys; print(json.load(sys.stdin)["userLoginDetail"]["accessToken"])')
body="access_token=$token&user_name=Bench&image_id=0&country_name=World&state_name=&device_id=bench&platform=ANDROID&version=1&IsLive=1"
answer_bytes=$(curl -s -X POST "http://127.0.0.1:$server_port/carrom/v1/json?action=syncUserData" --data "$body" | wc -c)

mkdir -p "$work/www" "$work/nginx"
head -c "$answer_bytes" /dev/zero | tr '\0' 'x' >"$work/www/sync.json"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
error_log $work/nginx/error.log;
pid $work/nginx/nginx.pid;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx;
  proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx;
  scgi_temp_path $work/nginx;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    default_type application/json;
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
wait_for_port "$nginx_port"

cat >"$work/sync.lua" <<LUA
wrk.method = "POST"
wrk.body = "$body"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA

run() {  # label, url, extra args...
  local label=$1 url=$2
  shift 2
  wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency "$@" "$url" >"$work/$label.txt"
  local rps p99
  rps=$(awk '/Requests\/sec/ {print $2}' "$work/$label.txt")
  p99=$(awk '$1 == "99%" {print $2}' "$work/$label.txt")
  printf '%-8s %10s req/s   p99 %s\n' "$label" "$rps" "$p99" >&2
  echo "$rps $p99"
}

echo "answer size: $answer_bytes bytes, $connections connections, ${seconds}s each" >&2
read -r sync_rps sync_p99 < <(run sync "http://127.0.0.1:$server_port/carrom/v1/json?action=syncUserData" -s "$work/sync.lua")
read -r nginx_rps nginx_p99 < <(run nginx "http://127.0.0.1:$nginx_port/sync.json")

python3 - "$sync_rps" "$sync_p99" "$nginx_rps" <<'PY'
import sys
def ms(text):
    for unit, factor in (("us", 0.001), ("ms", 1.0), ("s", 1000.0)):
        if text.endswith(unit):
            return float(text[: -len(unit)]) * factor
    return float(text)
sync_rps, sync_p99, nginx_rps = float(sys.argv[1]), ms(sys.argv[2]), float(sys.argv[3])
ratio = sync_rps / nginx_rps
print(f"sync/nginx: {ratio:.2f}x (goal >= 0.5x), sync p99 {sync_p99:.2f} ms (goal <= 5 ms)")
sys.exit(0 if ratio >= 0.5 and sync_p99 <= 5.0 else 3)
PY
