#!/usr/bin/env python3
"""Candidate trick-shot levels, easy to hard, for `carrom trickshot --solve --levels ... --write ...`.

Then `make_levels.py --finish SOLVED OUT` numbers the solved levels in order and gives each its
coins and the stars that unlock it, as the game ships them (server/data/TrickShotData.json).

Positions are board coordinates as the scene lays men out: the centre is (0, 0), the playing surface
reaches +-1.073, the pockets sit at +-1.0085 and the near baseline at y = -0.825.
"""
import json
import math
import random
import sys

MAN_R = 0.0461
POCKETS = [(sx * 1.0085, sy * 1.0085) for sx in (-1, 1) for sy in (-1, 1)]


def free(p, men, gap):
    if abs(p[0]) > 0.93 or p[1] > 0.93 or p[1] < -0.45:
        return False
    if any(math.dist(p, q) < 0.0645 + MAN_R + 0.06 for q in POCKETS):
        return False
    return all(math.dist(p, (m["xPosition"], m["yPosition"])) >= 2 * MAN_R + gap for m in men)


def level(rng, index, count, queen, spread):
    """`spread` 0: men a short way in front of the far pockets; 1: anywhere on the field."""
    men = []
    types = ([2] if queen else []) + [i % 2 for i in range(count - (1 if queen else 0))]
    for t in types:
        for _ in range(10000):
            if rng.random() > spread:
                px, py = rng.choice(POCKETS[1::2] if rng.random() < 0.8 else POCKETS)
                d = rng.uniform(0.18, 0.25 + 0.5 * spread)
                a = math.atan2(-py, -px) + rng.uniform(-0.5, 0.5)
                p = (px + d * math.cos(a), py + d * math.sin(a))
            else:
                p = (rng.uniform(-0.85, 0.85), rng.uniform(-0.5, 0.85))
            if t == 2:
                # The queen near the centre or ahead of the far pockets: it must go in before the last man.
                p = (rng.uniform(-0.3, 0.3), rng.uniform(-0.1, 0.4 + 0.3 * rng.random()))
            if free(p, men, 0.01 if spread > 0.6 else 0.05):
                men.append({"menType": t, "xPosition": round(p[0], 3), "yPosition": round(p[1], 3)})
                break
    return {"id": index, "star": 0, "winCoin": 0, "requiredStar": 0, "threeStarMinTime": 30,
            "twoStarMinTime": 70, "maxTime": 40 + 20 * count, "trickShotMens": men}


def candidates(seed, total):
    rng = random.Random(seed)
    out = []
    for i in range(total):
        f = i / max(1, total - 1)
        count = 1 + int(f * 6.5)
        queen = i >= total // 3
        out.append(level(rng, i + 1, max(count, 2 if queen else 1), queen, min(1.0, f * 1.3)))
    return out


def finish(solved_path, out_path):
    with open(solved_path) as f:
        doc = json.load(f)
    levels = doc["trickShots"]
    for i, l in enumerate(levels):
        n = i + 1
        l["id"] = n
        l["star"] = 0
        l["winCoin"] = 50 + 25 * i
        # Two stars per earlier level from the third on: a player who takes two of three keeps going.
        l["requiredStar"] = max(0, 2 * (n - 2))
        l["threeStarMinTime"] = l["maxTime"] * 30 // 100
        l["twoStarMinTime"] = l["maxTime"] * 70 // 100
        # The solver writes single-precision values out in full; the designed ones had three decimals.
        for m in l["trickShotMens"]:
            m["xPosition"] = round(m["xPosition"], 4)
            m["yPosition"] = round(m["yPosition"], 4)
    with open(out_path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--finish":
        finish(sys.argv[2], sys.argv[3])
    else:
        seed = int(sys.argv[1]) if len(sys.argv) > 1 else 19
        total = int(sys.argv[2]) if len(sys.argv) > 2 else 40
        doc = {"requestStatus": {"responseCode": "200", "status": "OK", "title": "", "message": ""},
               "trickShots": candidates(seed, total)}
        json.dump(doc, sys.stdout, indent=1)
        print()
