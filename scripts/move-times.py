#!/usr/bin/env python3
"""How long engines take to answer one "go" line, against the budget it gives.

Each engine gets the same searches, interleaved: the positions of the
openings of tests/data/openings.txt (after the moves of each and a ply
before), taken in turn until there are enough, each after "ucinewgame" and
"isready", then the go line. The time of a search runs from sending "go" to
reading "bestmove".

usage: move-times.py [--engine CMD]... [--option NAME=VALUE]... [--go LINE] [--searches N]
  --engine    a UCI engine command (repeatable; default build/tavrin and stockfish)
  --option    set on every engine before the searches (repeatable)
  --go        the go line (default "go wtime 2000 btime 2000 winc 20 binc 20")
  --searches  searches an engine (default 40)
Prints, for each engine, the searches, the median, the 90th percentile and the
longest time in ms.
"""
import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import match  # noqa: E402  (the harness's engine process)

TIMEOUT = 60.0


def positions():
    out = []
    with open(os.path.join(ROOT, "tests", "data", "openings.txt")) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("fen ") or "/" in line.split()[0]:
                fen, _, moves = line.partition(" moves ")
                fen = fen[4:] if fen.startswith("fen ") else fen
                base = "position fen " + fen
                moves = moves.split()
            else:
                base = "position startpos"
                moves = line.split()
            for n in (len(moves), len(moves) - 1):
                if n >= 0:
                    out.append(base + (" moves " + " ".join(moves[:n]) if n > 0 else ""))
    return out


def wait_for(engine, prefix):
    deadline = time.monotonic() + TIMEOUT
    while True:
        stamp, line = engine.get(deadline)
        if line.startswith(prefix):
            return stamp


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", action="append")
    ap.add_argument("--option", action="append", default=[])
    ap.add_argument("--go", default="go wtime 2000 btime 2000 winc 20 binc 20")
    ap.add_argument("--searches", type=int, default=40)
    args = ap.parse_args()
    commands = args.engine or [os.path.join(ROOT, "build", "tavrin"), "/usr/games/stockfish"]
    engines = [match.Process(c, c) for c in commands]
    for e in engines:
        e.send("uci")
        wait_for(e, "uciok")
        for opt in args.option:
            name, _, value = opt.partition("=")
            e.send("setoption name %s value %s" % (name, value))
    times = {c: [] for c in commands}
    pool = positions()
    for i in range(args.searches):
        pos = pool[i % len(pool)]
        for e in engines:
            e.send("ucinewgame")
            e.send(pos)
            e.send("isready")
            wait_for(e, "readyok")
            start = e.send(args.go)
            times[e.command].append((wait_for(e, "bestmove") - start) * 1000)
    for e in engines:
        e.close()
    print("%s, options %s" % (args.go, " ".join(args.option) or "none"))
    for c in commands:
        t = sorted(times[c])
        print("%-40s searches %d  median %.0f ms  p90 %.0f ms  longest %.0f ms" %
              (c, len(t), statistics.median(t), t[int(0.9 * (len(t) - 1))], t[-1]))


if __name__ == "__main__":
    main()
