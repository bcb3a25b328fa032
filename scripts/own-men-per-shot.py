#!/usr/bin/env python3
"""Own men pocketed per shot, per shooter id, from a `carrom simulate --log` file.

A man counts as the shooter's own when it is of the shooter's colour (black or white games) or any
man (free style). Usage: scripts/own-men-per-shot.py LOG [LOG...]
"""
import json
import sys
from collections import defaultdict

shots = defaultdict(int)
own = defaultdict(int)
for path in sys.argv[1:]:
    with open(path) as f:
        for line in f:
            s = json.loads(line)
            shooter = str(s["shooter"])
            colour = s["colours"][shooter]
            shots[shooter] += 1
            own[shooter] += sum(1 for m in s["pocked"] if s["style"] == "FREE" or m == colour)
for shooter in sorted(shots):
    print(f"shooter {shooter}: shots {shots[shooter]} own men {own[shooter]} per shot {own[shooter] / shots[shooter]:.2f}")
