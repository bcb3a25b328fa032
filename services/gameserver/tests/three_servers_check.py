#!/usr/bin/env python3
"""Several carrom-server processes on one PostgreSQL database behind nginx, checked from outside.

Runs inside pg-three-servers.sh (which starts the cluster, the servers and nginx and says where in
its environment); the servers' startingCoins must be 17750, the price of the designs 2 to 11:

  pg-three-servers.sh --server build/test/services/gameserver/carrom-server --fast \
      --setting '"startingCoins": 17750' -- services/gameserver/tests/three_servers_check.py

  0. The bot pool, seeded by whichever process came first, is there once.
  1. 50 parallel purchases (five copies of each of the ten designs the account can just afford):
     exactly 10 succeed, the balance ends at 0 and the ledger adds up.
  2. 20 concurrent copies of one daily claim pay once.
  3. A server process killed (SIGKILL) in the middle of a burst of purchases and claims: the others
     go on, and no coin is lost or created (every balance equals its ledger, every purchase has
     its ledger row).
  4. The database stopped in the middle of a run: requests fail with the storage message while it
     is down and succeed again after it is back, without a server restart.

Prints one line per check and "N passed, N failed"; exit status 1 when any failed.
"""
import http.client
import json
import os
import random
import signal
import subprocess
import sys
import threading
import time
import urllib.parse

URL = urllib.parse.urlparse(os.environ["CARROM_URL"])
PIDS = [int(p) for p in os.environ["CARROM_SERVER_PIDS"].split()]
PG_DIR = os.environ["CARROM_PG_DIR"]
PG_CONNECTION = os.environ["CARROM_PG_CONNECTION"]
PG_SCRIPT = os.environ["CARROM_PG_SCRIPT"]
STARTING_COINS = 17750
AFFORDABLE = list(range(2, 12))  # their prices add up to STARTING_COINS
STORAGE_FAILURE = "The server could not save your request. Please retry."
BOUND_SECONDS = 60  # no wait below lasts longer than this

passed = 0
failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
    print(f"{'PASS' if ok else 'FAIL'} {name}{'' if ok else ': ' + detail}", flush=True)


def post(action, fields):
    """The answer as JSON, or {"transport": status-or-error} when no JSON came back."""
    try:
        conn = http.client.HTTPConnection(URL.hostname, URL.port, timeout=30)
        conn.request("POST", f"/carrom/v1/json?action={action}", urllib.parse.urlencode(fields),
                     {"Content-Type": "application/x-www-form-urlencoded"})
        reply = conn.getresponse()
        body = reply.read()
        conn.close()
        if reply.status != 200:
            return {"transport": reply.status}
        return json.loads(body)
    except (OSError, ValueError) as e:
        return {"transport": str(e)}


def status(answer):
    return answer.get("requestStatus", {}).get("status", f"transport {answer.get('transport')}")


def message(answer):
    return answer.get("requestStatus", {}).get("message", "")


def guest(name):
    answer = post("userLogin", {"login_type": "GUEST", "user_name": name, "device_id": "dev-" + name})
    detail = answer["userLoginDetail"]
    return {"user_id": str(detail["userId"]), "access_token": detail["accessToken"], "device_id": "dev-" + name}


def call(action, account, **fields):
    return post(action, {**account, **{k: str(v) for k, v in fields.items()}})


def sql(query):
    return subprocess.run(["psql", "-At", PG_CONNECTION, "-c", query], check=True, capture_output=True,
                          text=True).stdout.strip()


def balance(account):
    return int(sql(f"SELECT coin FROM balances WHERE user_id = {int(account['user_id'])}"))


def ledger_problems():
    """Users whose balance differs from their ledger, or whose purchases lack a ledger row."""
    return sql("""
        SELECT string_agg(u.id::text, ',') FROM users u JOIN balances b ON b.user_id = u.id
        WHERE b.coin <> COALESCE((SELECT SUM(delta) FROM coin_ledger l WHERE l.user_id = u.id), 0)
           OR b.coin <> COALESCE((SELECT balance_after FROM coin_ledger l WHERE l.user_id = u.id
                                  ORDER BY id DESC LIMIT 1), 0)
           OR (SELECT COUNT(*) FROM owned_strikers o WHERE o.user_id = u.id AND o.striker_id <> 1)
              <> (SELECT COUNT(*) FROM coin_ledger l WHERE l.user_id = u.id AND l.source = 'STRIKER')""")


def parallel(jobs):
    results = [None] * len(jobs)

    def run(i):
        results[i] = jobs[i]()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(jobs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def purchases():
    a = guest("Buyer")
    jobs = [lambda s=s: call("purchaseStriker", a, striker_id=s, payment_mode="COIN") for s in AFFORDABLE * 5]
    random.shuffle(jobs)
    answers = parallel(jobs)
    sold = sum(status(x) == "OK" for x in answers)
    owned = sum(message(x) == "You own this striker already." for x in answers)
    check("50 parallel purchases with coins for 10 sell exactly 10", sold == 10 and owned == 40,
          f"{sold} sold, {owned} refused as owned, others: {[status(x) for x in answers if status(x) != 'OK'][:5]}")
    check("the buyer's balance ends at 0", balance(a) == 0, f"balance {balance(a)}")
    rows = int(sql(f"SELECT COUNT(*) FROM coin_ledger WHERE user_id = {int(a['user_id'])}"))
    check("the ledger holds the sign-up and ten purchases, and adds up", rows == 11 and ledger_problems() == "",
          f"{rows} rows, problems: {ledger_problems()}")


def daily_claims():
    a = guest("Claimer")
    answers = parallel([lambda: call("addCoin", a, coin=100, source="DAILY", current_day_id=1)] * 20)
    paid = sum(status(x) == "OK" for x in answers)
    check("20 concurrent copies of one daily claim pay once",
          paid == 1 and balance(a) == STARTING_COINS + 100, f"{paid} paid, balance {balance(a)}")


def burst(accounts, rounds, answered):
    """Each account buys designs 2, 3, ... and claims its daily reward, one request after another."""
    outcomes = []
    lock = threading.Lock()

    def player(account):
        for i in range(rounds):
            started = time.monotonic()
            if i % 20 == 10:
                answer = call("addCoin", account, coin=100, source="DAILY", current_day_id=1)
            else:
                answer = call("purchaseStriker", account, striker_id=2 + i % 20, payment_mode="COIN")
            with lock:
                outcomes.append((started, status(answer), message(answer)))
                answered[0] += 1

    threads = [threading.Thread(target=player, args=(a,)) for a in accounts]
    for t in threads:
        t.start()
    return threads, outcomes


def kill_mid_burst():
    accounts = [guest(f"Burst{i}") for i in range(30)]
    answered = [0]
    threads, outcomes = burst(accounts, 80, answered)
    deadline = time.monotonic() + BOUND_SECONDS
    while answered[0] < 150 and time.monotonic() < deadline:
        time.sleep(0.005)
    killed_at = time.monotonic()
    os.kill(PIDS[1], signal.SIGKILL)
    for t in threads:
        t.join()
    # What was on its way to the killed process fails; what nginx sends after it noticed does not.
    after = [o for o in outcomes if o[0] > killed_at + 0.5]
    expected = ("You own this striker already.", "Insufficient Balance!", "Today's reward has been collected already.",
                "The reward day has changed. Please reopen the reward.")
    ok_after = sum(o[1] == "OK" or o[2] in expected for o in after)
    check(f"after one server's SIGKILL the others answer ({ok_after} of {len(after)} requests after it)",
          after and ok_after == len(after),
          f"{ok_after} of {len(after)} answered after the kill; samples: {[o[1:] for o in after if o[1] != 'OK'][:5]}")
    syncs = parallel([lambda a=a: call("syncUserData", a) for a in accounts])
    check("every account syncs after the kill", all(status(x) == "OK" for x in syncs),
          str([status(x) for x in syncs if status(x) != "OK"][:5]))
    check("no coin lost or created: every balance equals its ledger", ledger_problems() == "",
          f"users {ledger_problems()}")


def database_restart():
    a = guest("Restart")
    stop = threading.Event()
    seen = {"failures": set()}

    def background():
        while not stop.is_set():
            answer = call("syncUserData", a)
            if status(answer) != "OK":
                seen["failures"].add((status(answer), message(answer)))

    runner = threading.Thread(target=background)
    runner.start()
    subprocess.run([PG_SCRIPT, "stop", PG_DIR, "--keep"], check=True, capture_output=True)
    down = [call("syncUserData", a), call("purchaseStriker", a, striker_id=2, payment_mode="COIN")]
    check("while the database is down requests fail with the storage message",
          all(status(x) == "FAIL" and message(x) == STORAGE_FAILURE for x in down), str(down))
    subprocess.run([PG_SCRIPT, "start", PG_DIR], check=True, capture_output=True)
    deadline = time.monotonic() + BOUND_SECONDS
    while status(call("syncUserData", a)) != "OK" and time.monotonic() < deadline:
        time.sleep(0.05)
    stop.set()
    runner.join()
    back = parallel([lambda: call("syncUserData", a) for _ in range(30)])
    check("after the database is back every request succeeds, no server restarted",
          all(status(x) == "OK" for x in back) and all(os.path.exists(f"/proc/{p}") for p in (PIDS[0], PIDS[2])),
          str([status(x) for x in back if status(x) != "OK"][:5]))
    bought = call("purchaseStriker", a, striker_id=2, payment_mode="COIN")
    check("a purchase after the restart is paid once", status(bought) == "OK" and ledger_problems() == "",
          f"{status(bought)} {message(bought)}; problems {ledger_problems()}")
    odd = {f for f in seen["failures"] if f[1] != STORAGE_FAILURE}
    check("meanwhile every failure was the storage message", not odd, str(odd))


def bots_seeded_once():
    # The three processes started together on a new database, each ready to seed the bots.
    bots, distinct = sql("SELECT COUNT(*), COUNT(DISTINCT nick_name) FROM users WHERE user_type = 'BOT_USER'").split("|")
    check("three processes starting together seed the bot pool once", int(bots) > 0 and bots == distinct,
          f"{bots} bots, {distinct} names")


def main():
    bots_seeded_once()
    purchases()
    daily_claims()
    kill_mid_burst()
    database_restart()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
