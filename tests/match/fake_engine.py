#!/usr/bin/env python3
"""A scripted UCI engine for the match harness tests.

usage: fake_engine.py MOVES [FAULT PLY [ARG]]
MOVES is a comma-separated game script: asked to move after n plies of the game
(opening included), the engine plays the script's move n. At ply PLY it commits
FAULT instead:
  illegal   plays ARG (default e2e5)
  hang      never answers
  crash     exits with status 3
  slow      waits ARG ms, then plays its move
  badmove   sends "bestmove" followed by ARG (default "zz")
  badinfo   sends "info depth x" before its move
  chatter   sends an unknown line before its move
  nomove    sends "bestmove 0000"
It advertises stockfish's strength options. With FAKE_ENGINE_LOG set in its
environment it appends every line it receives to that file.
"""
import os
import sys
import time

script = sys.argv[1].split(",") if len(sys.argv) > 1 and sys.argv[1] else []
fault = sys.argv[2] if len(sys.argv) > 2 else None
fault_ply = int(sys.argv[3]) if len(sys.argv) > 3 else -1
arg = sys.argv[4] if len(sys.argv) > 4 else None


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


OPTIONS = ["Threads type spin default 1 min 1 max 1024", "Hash type spin default 16 min 1 max 33554432",
           "Skill Level type spin default 20 min 0 max 20", "UCI_LimitStrength type check default false",
           "UCI_Elo type spin default 1350 min 1350 max 2850"]
log = open(os.environ["FAKE_ENGINE_LOG"], "a") if os.environ.get("FAKE_ENGINE_LOG") else None

plies = 0
for raw in sys.stdin:
    line = raw.strip()
    if log:
        log.write(line + "\n")
        log.flush()
    if line == "uci":
        say("id name Fake")
        for option in OPTIONS:
            say("option name " + option)
        say("uciok")
    elif line == "isready":
        say("readyok")
    elif line.startswith("position"):
        words = line.split()
        plies = len(words) - words.index("moves") - 1 if "moves" in words else 0
    elif line.startswith("go"):
        move = script[plies] if plies < len(script) else "a1a1"
        if plies == fault_ply:
            if fault == "illegal":
                move = arg or "e2e5"
            elif fault == "hang":
                continue
            elif fault == "crash":
                sys.exit(3)
            elif fault == "slow":
                time.sleep(int(arg) / 1000.0)
            elif fault == "badmove":
                move = arg or "zz"
            elif fault == "badinfo":
                say("info depth x")
            elif fault == "chatter":
                say("hello there")
            elif fault == "nomove":
                move = "0000"
        say("info depth 1 score cp 0 nodes 1 pv " + move if len(move) >= 4 and move != "0000" else "info depth 1")
        say("bestmove " + move)
    elif line == "quit":
        break
