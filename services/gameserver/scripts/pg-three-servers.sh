#!/usr/bin/env bash
# Three carrom-server processes on one PostgreSQL database behind nginx, all on this machine: a
# private cluster in a temporary directory (pg-cluster.sh), a database "carrom" in it, the three
# servers on loopback ports of their own and nginx balancing between them. Stops everything it
# started when the command ends (or, without a command, on Ctrl-C).
#
#   pg-three-servers.sh [--server BIN] [--servers N] [--threads N] [--fast] [--log-level L]
#                       [--setting '"key": value']... [-- COMMAND...]
#
# --fast: the cluster without disk syncs (tests); --setting: one more entry of the servers' settings.
# COMMAND runs with these in its environment:
#   CARROM_URL            nginx's address, e.g. http://127.0.0.1:40123
#   CARROM_SERVER_PIDS    the server processes, space-separated
#   CARROM_SERVER_URLS    each server's own address, space-separated
#   CARROM_PG_DIR         the cluster's directory (pg-cluster.sh restart "$CARROM_PG_DIR" restarts it)
#   CARROM_PG_CONNECTION  libpq connection string of the database "carrom"
#   CARROM_STATIC_PATH    a path nginx serves from a file (CARROM_STATIC_FILE) rather than the servers
# Exit status: the command's; 77 when PostgreSQL or nginx is not installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
server_bin=build/release/services/gameserver/carrom-server
servers=3 threads=0 fast=0 log_level=warning extra=""
while [ $# -gt 0 ]; do
  case $1 in
    --server) server_bin=$2; shift 2 ;;
    --server=*) server_bin=${1#*=}; shift ;;
    --servers) servers=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --log-level) log_level=$2; shift 2 ;;
    --fast) fast=1; shift ;;
    --setting) extra+=", $2"; shift 2 ;;
    --) shift; break ;;
    *) echo "pg-three-servers.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$server_bin" ] || { echo "pg-three-servers.sh: no server binary at $server_bin" >&2; exit 2; }
command -v nginx >/dev/null 2>&1 || { echo "pg-three-servers.sh: nginx is not installed: skipped"; exit 77; }
ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 ||
  { echo "pg-three-servers.sh: PostgreSQL is not installed: skipped"; exit 77; }

work=$(mktemp -d /tmp/carrom-three.XXXXXX)
chmod 711 "$work"  # the postgres user runs the cluster inside it
pids=()
nginx_pid=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  for pid in "${pids[@]}" $nginx_pid; do wait "$pid" 2>/dev/null || true; done
  "$here/pg-cluster.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

cluster_options=()
[ $fast -eq 1 ] && cluster_options+=(--fast)
"$here/pg-cluster.sh" start "$work/pg" "${cluster_options[@]}" >/dev/null
cluster=$(cat "$work/pg/conninfo")
psql -q "$cluster" -c "CREATE DATABASE carrom" >/dev/null
connection="host=$work/pg/sock user=postgres dbname=carrom"
mkdir -p "$work/nginx" "$work/www"
cat >"$work/settings.json" <<JSON
{ "store": "postgresql", "postgresql": "$connection", "threads": $threads, "logLevel": "$log_level"$extra }
JSON

ports=()
for i in $(seq 1 "$servers"); do
  port=$(free_port)
  "$server_bin" --listen "127.0.0.1:$port" --data-dir "$work/data$i" --settings "$work/settings.json" \
    2>"$work/server$i.log" &
  pids+=($!)
  ports+=("$port")
done
for i in "${!ports[@]}"; do
  for _ in $(seq 1 300); do
    grep -q "serving" "$work/server$((i + 1)).log" && break
    kill -0 "${pids[$i]}" 2>/dev/null || { cat "$work/server$((i + 1)).log" >&2; exit 1; }
    sleep 0.1
  done
done

nginx_port=$(free_port)
upstreams=""
for port in "${ports[@]}"; do upstreams+="    server 127.0.0.1:$port max_fails=1 fail_timeout=5s;"$'\n'; done
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
error_log $work/nginx/error.log;
pid $work/nginx/nginx.pid;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx;
  proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx;
  scgi_temp_path $work/nginx;
  upstream carrom {
$upstreams    keepalive 256;
  }
  server {
    listen 127.0.0.1:$nginx_port backlog=4096;
    location /static/ { root $work/www; default_type application/json; }
    location / {
      proxy_pass http://carrom;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
    }
  }
}
CONF
mkdir -p "$work/www/static"
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 1 100); do
  curl -s -o /dev/null "http://127.0.0.1:$nginx_port/static/" && break
  sleep 0.1
done

server_urls=""
for port in "${ports[@]}"; do server_urls+="http://127.0.0.1:$port "; done
export CARROM_URL="http://127.0.0.1:$nginx_port"
export CARROM_SERVER_PIDS="${pids[*]}"
export CARROM_SERVER_URLS="${server_urls% }"
export CARROM_PG_DIR="$work/pg"
export CARROM_PG_CONNECTION="$connection"
export CARROM_PG_SCRIPT="$here/pg-cluster.sh"
export CARROM_STATIC_PATH="/static/answer.json"
export CARROM_STATIC_FILE="$work/www/static/answer.json"
echo "pg-three-servers.sh: $servers servers (${CARROM_SERVER_URLS}) behind $CARROM_URL, database in $work/pg" >&2
if [ $# -eq 0 ]; then
  echo "pg-three-servers.sh: Ctrl-C stops everything" >&2
  wait "$nginx_pid"
else
  status=0
  "$@" || status=$?
  exit $status
fi
