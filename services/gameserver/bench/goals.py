#!/usr/bin/env python3
"""Load goals of carrom-server, measured beside nginx in the same run on this machine.

  1. 2,000 keep-alive connections syncing (every sync marks the player seen): p99 <= 50 ms.
  2. 2,000 connections making coin-moving writes across 2,000 users: >= 31,000 requests/s (10x the
     3.1k/s of the server before group commit), p99 <= 100 ms, and every ledger equal to its balance.
  3. A storm of 2,000 new connections: p99 time to first byte <= 100 ms.
  4. The CPU cost of a sync with 1,000,000 users within 1.5x its cost with 1,000.

  services/gameserver/bench/goals.py [path/to/carrom-server] [--seconds N] [--goals 2,3]

Needs wrk, h2load and nginx (scripts/install-deps.sh --bench). Exit status 3 when a goal is missed.
"""
import argparse
import asyncio
import http.client
import multiprocessing
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SERVER_PORT = 18790
NGINX_PORT = 18791
CONNECTIONS = 2000


def log(text):
    print(text, file=sys.stderr, flush=True)


def wait_for_port(port):
    for _ in range(300):
        try:
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=1)
            c.request("GET", "/")
            c.getresponse().read()
            return
        except OSError:
            time.sleep(0.1)
    sys.exit(f"error: nothing listens on port {port}")


class Server:
    def __init__(self, binary, work):
        self.binary, self.work, self.proc = binary, work, None

    def start(self):
        self.log = open(os.path.join(self.work, "server.log"), "ab")
        self.proc = subprocess.Popen(
            [self.binary, "--listen", f"127.0.0.1:{SERVER_PORT}", "--data-dir", os.path.join(self.work, "data")],
            stderr=self.log)
        wait_for_port(SERVER_PORT)

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=60)
        self.log.close()

    def thread_cpu_seconds(self):
        """CPU seconds of each of the server's threads, by thread id, with the thread's name."""
        threads = {}
        for task in os.listdir(f"/proc/{self.proc.pid}/task"):
            try:
                with open(f"/proc/{self.proc.pid}/task/{task}/comm") as f:
                    name = f.read().strip()
                with open(f"/proc/{self.proc.pid}/task/{task}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                threads[task] = (name, (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK"))
            except OSError:
                pass
        return threads

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    @property
    def db(self):
        return os.path.join(self.work, "data", "carrom.db")


def post(conn, action, fields):
    conn.request("POST", f"/carrom/v1/json?action={action}", urllib.parse.urlencode(fields),
                 {"Content-Type": "application/x-www-form-urlencoded"})
    return json.loads(conn.getresponse().read())


def make_users(count, threads=16):
    users, lock = [], threading.Lock()

    def work(n):
        conn = http.client.HTTPConnection("127.0.0.1", SERVER_PORT)
        for _ in range(n):
            answer = post(conn, "userLogin", {"login_type": "GUEST", "user_name": "Bench", "device_id": "bench"})
            detail = answer["userLoginDetail"]
            with lock:
                users.append((detail["userId"], detail["accessToken"]))

    per = [count // threads + (1 if i < count % threads else 0) for i in range(threads)]
    ts = [threading.Thread(target=work, args=(n,)) for n in per]
    for t in ts:
        t.start()
    for t in ts:
        t.join()
    return users


def lua_users(path, users, body):
    """A wrk script that sends `body` (a Lua expression over id, token and n) round-robin over the users."""
    rows = ",".join(f'{{{uid},"{token}"}}' for uid, token in users)
    with open(path, "w") as f:
        f.write(f"""
local users = {{{rows}}}
local n = 0
local threads = 0
-- tid stays a global: setup's thread:set writes the thread's globals, which a local would hide.
function setup(thread) thread:set("tid", threads); threads = threads + 1 end
function init(args) n = tid * 7919 end
function request()
  n = n + 1
  local user = users[(n % #users) + 1]
  local id, token = user[1], user[2]
  return wrk.format("POST", nil, {{["Content-Type"] = "application/x-www-form-urlencoded"}}, {body})
end
""")


def wrk(url, connections, seconds, script=None, threads=4):
    cmd = ["wrk", f"-t{threads}", f"-c{connections}", f"-d{seconds}s", "--latency", "--timeout", "10s"]
    if script:
        cmd += ["-s", script]
    out = subprocess.run(cmd + [url], capture_output=True, text=True, check=True).stdout
    rps = float(next(l.split()[1] for l in out.splitlines() if l.startswith("Requests/sec")))
    requests = int(next(l.split()[0] for l in out.splitlines() if "requests in" in l))

    def ms(text):
        for unit, factor in (("us", 0.001), ("ms", 1.0), ("s", 1000.0)):
            if text.endswith(unit):
                return float(text[: -len(unit)]) * factor
        return float(text)

    latency = {l.split()[0]: ms(l.split()[1]) for l in out.splitlines() if l.strip().startswith(("50%", "99%"))}
    errors = [l.strip() for l in out.splitlines() if "Non-2xx" in l or "Socket errors" in l]
    return {"rps": rps, "requests": requests, "p50": latency.get("50%"), "p99": latency.get("99%"),
            "errors": errors}


def storm(url, work, body=None, count=CONNECTIONS):
    """h2load opens `count` connections at once, one request each: time to first byte (ms), from the
    start of each connect, as min, max and mean. The max bounds the 99th percentile from above."""
    cmd = ["h2load", "--h1", "-t", "8", "-c", str(count), "-n", str(count)]
    if body is not None:
        data = os.path.join(work, "storm.body")
        with open(data, "w") as f:
            f.write(body)
        cmd += ["-d", data, "-H", "Content-Type: application/x-www-form-urlencoded"]
    out = subprocess.run(cmd + [url], capture_output=True, text=True, check=True).stdout
    row = next(l for l in out.splitlines() if l.startswith("time to 1st byte:")).split()[4:7]

    def ms(text):
        for unit, factor in (("us", 0.001), ("ms", 1.0), ("s", 1000.0)):
            if text.endswith(unit):
                return float(text[: -len(unit)]) * factor
        return float(text)

    done = next(l for l in out.splitlines() if l.startswith("requests:"))
    return {"min": ms(row[0]), "max": ms(row[1]), "mean": ms(row[2]), "requests": done}


def _storm_share(args):
    """One client process's share of a storm: opens `count` connections at `start` (time.time()), each
    sending one request, and returns each connection's time to first byte (ms) from its connect."""
    port, request, count, start = args

    async def one():
        began = time.perf_counter()
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(request)
            await writer.drain()
            first = await asyncio.wait_for(reader.read(1), timeout=30)
            took = (time.perf_counter() - began) * 1000 if first else None
            writer.close()
            return took
        except (OSError, asyncio.TimeoutError):
            return None

    async def all_of_them():
        await asyncio.sleep(max(0.0, start - time.time()))
        return await asyncio.gather(*(one() for _ in range(count)))

    return asyncio.run(all_of_them())


def storm_percentiles(port, path, body=None, count=CONNECTIONS, processes=8):
    """A storm of `count` new connections at once, one request each, spread over client processes so
    that the client's own loop does not queue them: time to first byte (ms) from each connect, as p50,
    p99 and max, and how many got no answer."""
    head = f"{'POST' if body is not None else 'GET'} {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
    if body is not None:
        head += f"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: {len(body)}\r\n"
    request = (head + "\r\n" + (body or "")).encode()
    start = time.time() + 1.0
    shares = [count // processes + (1 if i < count % processes else 0) for i in range(processes)]
    with multiprocessing.Pool(processes) as pool:
        times = [t for share in pool.map(_storm_share, [(port, request, n, start) for n in shares]) for t in share]
    answered = sorted(t for t in times if t is not None)
    if not answered:
        return {"p50": float("inf"), "p99": float("inf"), "max": float("inf"), "failed": len(times)}
    return {"p50": percentile(answered, 0.50), "p99": percentile(answered, 0.99), "max": answered[-1],
            "failed": len(times) - len(answered)}


def percentile(values, p):
    return values[min(len(values) - 1, int(len(values) * p))]


def start_nginx(work, answer_bytes):
    www, conf_dir = os.path.join(work, "www"), os.path.join(work, "nginx")
    os.makedirs(www)
    os.makedirs(conf_dir)
    with open(os.path.join(www, "sync.json"), "w") as f:
        f.write("x" * answer_bytes)
    conf = os.path.join(conf_dir, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"""worker_processes auto; daemon off; error_log {conf_dir}/error.log; pid {conf_dir}/nginx.pid;
worker_rlimit_nofile 20000;
events {{ worker_connections 8192; }}
http {{ access_log off; client_body_temp_path {conf_dir}; proxy_temp_path {conf_dir};
  fastcgi_temp_path {conf_dir}; uwsgi_temp_path {conf_dir}; scgi_temp_path {conf_dir};
  server {{ listen 127.0.0.1:{NGINX_PORT} backlog=4096; root {www}; default_type application/json; }} }}
""")
    proc = subprocess.Popen(["nginx", "-p", conf_dir, "-c", conf], stderr=subprocess.DEVNULL)
    wait_for_port(NGINX_PORT)
    return proc


def balance_table(con):
    """Where the balances live: their own table, or (a server from before that) the users table."""
    own = con.execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'balances'").fetchone()[0]
    return ("balances", "user_id") if own else ("users", "id")


def seed_coins(db, users, coins):
    con = sqlite3.connect(db)
    table, key = balance_table(con)
    with con:
        for uid, _ in users:
            (balance,) = con.execute(f"SELECT coin + ? FROM {table} WHERE {key} = ?", (coins, uid)).fetchone()
            con.execute(f"UPDATE {table} SET coin = ? WHERE {key} = ?", (balance, uid))
            con.execute("INSERT INTO coin_ledger(user_id, delta, balance_after, source, reference, created_ms) "
                        "VALUES (?, ?, ?, 'BENCH', 'seed', 0)", (uid, coins, balance))
    con.close()


def ledgers_match(db):
    con = sqlite3.connect(db)
    table, key = balance_table(con)
    bad = con.execute(f"SELECT COUNT(*) FROM {table} b WHERE b.coin <> (SELECT COALESCE(SUM(delta), 0) FROM "
                      f"coin_ledger l WHERE l.user_id = b.{key})").fetchone()[0]
    rows = con.execute("SELECT COUNT(*) FROM coin_ledger").fetchone()[0]
    con.close()
    return bad, rows


def add_users(db, total):
    con = sqlite3.connect(db)
    table, _ = balance_table(con)
    (have,) = con.execute("SELECT COUNT(*) FROM users").fetchone()
    filler = [(f"F{i:09d}", (i * 7919) % 100000, ("India", "World", "Brazil")[i % 3]) for i in range(total - have)]
    with con:
        if table == "users":
            con.executemany(
                "INSERT INTO users(user_type, login_type, nick_name, referral_code, coin, country_name, created_ms, "
                "last_seen_ms) VALUES ('GUEST_USER', 'GUEST', 'Filler', ?, ?, ?, 0, 0)", filler)
        else:
            con.executemany(
                "INSERT INTO users(user_type, login_type, nick_name, referral_code, country_name, created_ms, "
                "last_seen_ms) VALUES ('GUEST_USER', 'GUEST', 'Filler', ?, ?, 0, 0)",
                ((code, country) for code, _, country in filler))
            con.executemany("INSERT INTO balances(user_id, coin) SELECT id, ? FROM users WHERE referral_code = ?",
                            ((coin, code) for code, coin, _ in filler))
    con.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server", nargs="?", default="build/release/services/gameserver/carrom-server")
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--goals", default="1,2,3,4", help="which goals to measure, e.g. 2,3")
    args = parser.parse_args()
    try:
        want = {int(g) for g in args.goals.split(",")}
    except ValueError:
        sys.exit(f"error: --goals takes numbers 1 to 4 separated by commas, not {args.goals!r}")
    if not want or not want <= {1, 2, 3, 4}:
        sys.exit(f"error: --goals takes numbers 1 to 4 separated by commas, not {args.goals!r}")
    for tool in ("wrk", "h2load", "nginx"):
        if not shutil.which(tool):
            sys.exit(f"error: {tool} is not installed (scripts/install-deps.sh --bench)")
    if not os.access(args.server, os.X_OK):
        sys.exit(f"error: no server binary at {args.server} (build it first)")
    work = tempfile.mkdtemp(prefix="carrom-goals-")
    server, nginx = Server(os.path.abspath(args.server), work), None
    results, ok = [], True
    base = f"http://127.0.0.1:{SERVER_PORT}/carrom/v1/json"
    sync_body = '"access_token=" .. token .. "&device_id=bench&platform=ANDROID"'
    try:
        server.start()
        users = make_users(1000)
        conn = http.client.HTTPConnection("127.0.0.1", SERVER_PORT)
        answer_bytes = len(json.dumps(post(conn, "syncUserData", {"access_token": users[0][1]})))
        lua_users(os.path.join(work, "sync.lua"), users, sync_body)

        def sync_cost(label):
            cpu = server.cpu_seconds()
            r = wrk(f"{base}?action=syncUserData", 64, args.seconds, os.path.join(work, "sync.lua"))
            r["cpu_us"] = (server.cpu_seconds() - cpu) / r["requests"] * 1e6
            log(f"{label}: {r['rps']:.0f} syncs/s at 64 connections, {r['cpu_us']:.1f} us CPU per sync, "
                f"p99 {r['p99']:.2f} ms")
            return r

        small = sync_cost("sync with 1,000 users") if 4 in want else None

        users += make_users(CONNECTIONS - len(users))
        lua_users(os.path.join(work, "sync.lua"), users, sync_body)
        nginx = start_nginx(work, answer_bytes)
        if 1 in want:
            static = wrk(f"http://127.0.0.1:{NGINX_PORT}/sync.json", CONNECTIONS, args.seconds)
            log(f"nginx, static answer: {static['rps']:.0f} req/s at {CONNECTIONS} connections, "
                f"p99 {static['p99']:.2f} ms")
            sync = wrk(f"{base}?action=syncUserData", CONNECTIONS, args.seconds, os.path.join(work, "sync.lua"))
            goal = sync["p99"] <= 50
            ok &= goal
            results.append(f"1. {CONNECTIONS} connections syncing: {sync['rps']:.0f} req/s, p50 {sync['p50']:.2f} ms, "
                           f"p99 {sync['p99']:.2f} ms (goal <= 50) {'met' if goal else 'MISSED'} {sync['errors']}")
            log(results[-1])

        if 3 in want:
            ours = storm(f"{base}?action=syncUserData", work, f"access_token={users[0][1]}")
            theirs = storm(f"http://127.0.0.1:{NGINX_PORT}/sync.json", work)
            ours_p = storm_percentiles(SERVER_PORT, "/carrom/v1/json?action=syncUserData", f"access_token={users[0][1]}")
            theirs_p = storm_percentiles(NGINX_PORT, "/sync.json")
            goal = ours_p["p99"] <= 100 and ours_p["failed"] == 0
            ok &= goal
            results.append(f"3. storm of {CONNECTIONS} new connections: first byte p50 {ours_p['p50']:.1f} ms, "
                           f"p99 {ours_p['p99']:.1f} ms (goal <= 100), max {ours_p['max']:.1f} ms, "
                           f"{ours_p['failed']} unanswered {'met' if goal else 'MISSED'}; nginx p50 "
                           f"{theirs_p['p50']:.1f} ms, p99 {theirs_p['p99']:.1f} ms, max {theirs_p['max']:.1f} ms; "
                           f"h2load: mean {ours['mean']:.1f} ms, max {ours['max']:.1f} ms (nginx mean "
                           f"{theirs['mean']:.1f} ms, max {theirs['max']:.1f} ms); {ours['requests']}")
            log(results[-1])

        if 2 in want:
            server.stop()
            seed_coins(server.db, users, 10_000_000)
            server.start()
            # Each request enters a new bot match at the 50 table: a fee charged, a ledger row, a match. The
            # room names are unique across wrk's threads too, so no request rejoins a match it paid for.
            lua_users(os.path.join(work, "write.lua"), users,
                      '"user_id=" .. id .. "&access_token=" .. token .. "&player_ids=" .. id .. "&room_id=Bt-" .. id '
                      '.. "-" .. tid .. "-" .. n .. "&entry_fee=50&player_count=2&match_type=ONLINE&game_style=0"')
            static = wrk(f"http://127.0.0.1:{NGINX_PORT}/sync.json", CONNECTIONS, args.seconds)
            threads_before, cpu_before = server.thread_cpu_seconds(), server.cpu_seconds()
            writes = wrk(f"{base}?action=createMatchHistory", CONNECTIONS, args.seconds, os.path.join(work, "write.lua"))
            # The busiest thread is the store's writer (named store-writer where the build names it):
            # every write passes through it, while the handlers share theirs among hundreds of threads.
            busiest = max((cpu - threads_before.get(tid, (name, 0.0))[1], name)
                          for tid, (name, cpu) in server.thread_cpu_seconds().items())
            server_cpu = server.cpu_seconds() - cpu_before
            server.stop()
            bad, rows = ledgers_match(server.db)
            goal = writes["rps"] >= 31000 and writes["p99"] <= 100 and bad == 0
            ok &= goal
            results.append(f"2. {CONNECTIONS} connections paying entry fees: {writes['rps']:.0f} req/s (goal >= 31000), "
                           f"p50 {writes['p50']:.2f} ms, p99 {writes['p99']:.2f} ms (goal <= 100), {bad} ledgers off "
                           f"balance of {len(users)} ({rows} ledger rows) {'met' if goal else 'MISSED'} {writes['errors']}; "
                           f"busiest thread ({busiest[1]}) {busiest[0] / writes['requests'] * 1e6:.1f} us CPU per "
                           f"request, {busiest[0] / args.seconds * 100:.0f}% of a core; the server "
                           f"{server_cpu / writes['requests'] * 1e6:.0f} us CPU per request in all; "
                           f"nginx, static answer: {static['rps']:.0f} req/s, p50 {static['p50']:.2f} ms, "
                           f"p99 {static['p99']:.2f} ms")
            log(results[-1])
        else:
            server.stop()

        if 4 in want:
            add_users(server.db, 1_000_000)
            server.start()
            lua_users(os.path.join(work, "sync.lua"), users[:1000], sync_body)
            big = sync_cost("sync with 1,000,000 users")
            ratio = big["cpu_us"] / small["cpu_us"]
            goal = ratio <= 1.5
            ok &= goal
            results.append(f"4. sync CPU cost, 1,000,000 users / 1,000 users: {big['cpu_us']:.1f} / {small['cpu_us']:.1f}"
                           f" us = {ratio:.2f}x (goal <= 1.5x) {'met' if goal else 'MISSED'}")
            log(results[-1])
            server.stop()
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait()
        if server.proc and server.proc.poll() is None:
            server.proc.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("\n".join(sorted(results)))
    sys.exit(0 if ok else 3)


if __name__ == "__main__":
    main()
