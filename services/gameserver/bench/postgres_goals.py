#!/usr/bin/env python3
"""The measuring half of postgres-goals.sh, which runs it inside pg-three-servers.sh (see there)."""
import concurrent.futures
import http.client
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

CONNECTIONS = 256
DESIGNS = list(range(2, 22))  # every design for sale; startingCoins pays for all of them
BUYERS = 3000  # 60,000 pairs of buyer and design: wrk's Lua takes no bigger table


def log(text):
    print(text, file=sys.stderr, flush=True)


def post(base, action, fields):
    url = urllib.parse.urlparse(base)
    conn = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
    conn.request("POST", f"/carrom/v1/json?action={action}", urllib.parse.urlencode(fields),
                 {"Content-Type": "application/x-www-form-urlencoded"})
    body = conn.getresponse().read()
    conn.close()
    return body


def guest(base, name):
    answer = json.loads(post(base, "userLogin", {"login_type": "GUEST", "user_name": name, "device_id": name}))
    return answer["userLoginDetail"]["userId"], answer["userLoginDetail"]["accessToken"]


def sync_body(token):
    return (f"access_token={token}&user_name=Bench&image_id=0&country_name=World&state_name=&device_id=bench"
            "&platform=ANDROID&version=1&IsLive=1")


def wrk(url, seconds, script=None, threads=4):
    cmd = ["wrk", f"-t{threads}", f"-c{CONNECTIONS}", f"-d{seconds}s", "--latency", "--timeout", "10s"]
    if script:
        cmd += ["-s", script]
    out = subprocess.run(cmd + [url], capture_output=True, text=True, check=True).stdout

    def ms(text):
        for unit, factor in (("us", 0.001), ("ms", 1.0), ("s", 1000.0)):
            if text.endswith(unit):
                return float(text[: -len(unit)]) * factor
        return float(text)

    rps = float(next(l.split()[1] for l in out.splitlines() if l.startswith("Requests/sec")))
    latency = {l.split()[0]: ms(l.split()[1]) for l in out.splitlines() if l.strip().startswith(("50%", "99%"))}
    errors = [l.strip() for l in out.splitlines() if "Non-2xx" in l or "Socket errors" in l]
    return {"rps": rps, "p50": latency.get("50%"), "p99": latency.get("99%"), "errors": errors}


def post_script(path, body_expression, rows=None, threads=4):
    table = ""
    if rows is not None:
        table = "local rows = {" + ",".join("{" + ",".join(f'"{v}"' for v in row) + "}" for row in rows) + "}\n"
    with open(path, "w") as f:
        f.write(table + f"""
local n = 0
local threads = 0
function setup(thread) thread:set("tid", threads); threads = threads + 1 end
function init(args) n = tid * {len(rows) // threads if rows else 100003} end
function request()
  n = n + 1
  return wrk.format("POST", nil, {{["Content-Type"] = "application/x-www-form-urlencoded"}}, {body_expression})
end
""")


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def wait_for(base):
    for _ in range(300):
        try:
            post(base, "getAllCountry", {})
            return
        except OSError:
            time.sleep(0.1)
    sys.exit(f"error: nothing answers at {base}")


def sql(query):
    return subprocess.run(["psql", "-At", os.environ["CARROM_PG_CONNECTION"], "-c", query], check=True,
                          capture_output=True, text=True).stdout.strip()


def main():
    server_bin, seconds = sys.argv[1], int(sys.argv[2])
    pg = os.environ["CARROM_URL"]
    work = tempfile.mkdtemp(prefix="carrom-pg-goals-")
    sqlite_port = free_port()
    with open(os.path.join(work, "settings.json"), "w") as f:
        json.dump({"logLevel": "warning", "startingCoins": 1000000}, f)
    sqlite_log = open(os.path.join(work, "sqlite.log"), "wb")
    sqlite = subprocess.Popen([server_bin, "--listen", f"127.0.0.1:{sqlite_port}", "--data-dir",
                               os.path.join(work, "data"), "--settings", os.path.join(work, "settings.json")],
                              stderr=sqlite_log)
    try:
        sqlite_base = f"http://127.0.0.1:{sqlite_port}"
        wait_for(sqlite_base)
        _, pg_token = guest(pg, "bench")
        _, sqlite_token = guest(sqlite_base, "bench")
        size = len(post(pg, "syncUserData", {k: v[0] for k, v in urllib.parse.parse_qs(
            sync_body(pg_token), keep_blank_values=True).items()}))
        with open(os.environ["CARROM_STATIC_FILE"], "w") as f:
            f.write("x" * size)
        for name, token in (("pg", pg_token), ("sqlite", sqlite_token)):
            post_script(os.path.join(work, f"sync-{name}.lua"), json.dumps(sync_body(token)))
        log(f"sync answer {size} bytes, {CONNECTIONS} connections, {seconds} s each")

        sync_url = "/carrom/v1/json?action=syncUserData"
        results = {
            "pg": wrk(pg + sync_url, seconds, os.path.join(work, "sync-pg.lua")),
            "sqlite": wrk(sqlite_base + sync_url, seconds, os.path.join(work, "sync-sqlite.lua")),
            "static": wrk(pg + os.environ["CARROM_STATIC_PATH"], seconds),
        }
        labels = {"pg": "3 x PostgreSQL behind nginx", "sqlite": "1 x SQLite", "static": "nginx static file"}
        for key, r in results.items():
            log(f"  sync {labels[key]:28} {r['rps']:10.0f} req/s  p50 {r['p50']:.2f} ms  p99 {r['p99']:.2f} ms"
                f"  {' '.join(r['errors'])}")

        # Purchases: every buyer buys every design once, spread over the processes by nginx.
        with concurrent.futures.ThreadPoolExecutor(64) as pool:
            buyers = list(pool.map(lambda i: guest(pg, f"buyer{i}"), range(BUYERS)))
        # In random order, as purchases arrive from many players: walking the buyers in id order would
        # keep neighbours' rows (the same index pages) in flight together.
        rows = [(uid, token, design) for design in DESIGNS for uid, token in buyers]
        random.Random(23).shuffle(rows)
        post_script(os.path.join(work, "purchase.lua"),
                    '"user_id=" .. rows[(n % #rows) + 1][1] .. "&access_token=" .. rows[(n % #rows) + 1][2] .. '
                    '"&device_id=bench&striker_id=" .. rows[(n % #rows) + 1][3] .. "&payment_mode=COIN"', rows)
        before = int(sql("SELECT COUNT(*) FROM coin_ledger WHERE source = 'STRIKER'"))
        rollbacks_query = "SELECT xact_rollback FROM pg_stat_database WHERE datname = 'carrom'"
        rollbacks_before = int(sql(rollbacks_query))
        started = time.monotonic()
        purchase = wrk(pg + "/carrom/v1/json?action=purchaseStriker", seconds, os.path.join(work, "purchase.lua"))
        elapsed = time.monotonic() - started
        applied = int(sql("SELECT COUNT(*) FROM coin_ledger WHERE source = 'STRIKER'")) - before
        # A rolled back write is a serialization failure or deadlock that ran again, or, once every
        # pair is bought and wrk starts over, a refused repeat.
        rollbacks = int(sql(rollbacks_query)) - rollbacks_before
        problems = sql("""
            SELECT COUNT(*) FROM users u JOIN balances b ON b.user_id = u.id
            WHERE b.coin <> COALESCE((SELECT SUM(delta) FROM coin_ledger l WHERE l.user_id = u.id), 0)
               OR (SELECT COUNT(*) FROM owned_strikers o WHERE o.user_id = u.id AND o.striker_id <> 1)
                  <> (SELECT COUNT(*) FROM coin_ledger l WHERE l.user_id = u.id AND l.source = 'STRIKER')""")
        log(f"  purchases, 3 x PostgreSQL: {applied / elapsed:.0f} applied/s ({applied} of {len(rows)} possible),"
            f" {purchase['rps']:.0f} req/s, p99 {purchase['p99']:.2f} ms {' '.join(purchase['errors'])};"
            f" {rollbacks} transactions rolled back (reruns; refused repeats once all pairs are bought);"
            f" users whose ledger disagrees: {problems}")

        ratio = results["pg"]["rps"] / results["sqlite"]["rps"]
        ok_ratio = ratio >= 1.5
        ok_p99 = results["pg"]["p99"] <= 10.0
        ok_ledger = problems == "0"
        print(f"3 x PostgreSQL / 1 x SQLite sync: {ratio:.2f}x (goal >= 1.5x) {'met' if ok_ratio else 'MISSED'}; "
              f"p99 {results['pg']['p99']:.2f} ms (goal <= 10 ms) {'met' if ok_p99 else 'MISSED'}; "
              f"nginx static {results['static']['rps']:.0f} req/s; purchases {applied / elapsed:.0f}/s, "
              f"ledger {'adds up' if ok_ledger else 'DISAGREES'}")
        return 0 if ok_ratio and ok_p99 and ok_ledger else 3
    finally:
        sqlite.send_signal(signal.SIGTERM)
        sqlite.wait(timeout=60)
        sqlite_log.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
