#!/usr/bin/env python3
"""Plays a short game against the engine through polyglot in the xboard protocol.

White's moves come from stockfish; every reply of the engine ("move ...") must be
one of the legal moves that stockfish lists for the position ("go perft 1").
Usage: polyglot_game.py <tavrin binary> [plies]
"""
import os
import queue
import subprocess
import sys
import tempfile
import threading

POLYGLOT = os.environ.get("POLYGLOT", "/usr/games/polyglot")
STOCKFISH = os.environ.get("STOCKFISH", "/usr/games/stockfish")


class Process:
    """A child process read line by line on a thread, so reads can time out."""

    def __init__(self, args):
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def until(self, predicate, timeout):
        """Lines up to the first one for which predicate holds; raises on timeout or end."""
        seen = []
        while True:
            line = self.lines.get(timeout=timeout)
            if line is None:
                raise RuntimeError("process ended; last lines: %r" % seen[-5:])
            seen.append(line)
            if predicate(line):
                return line

    def close(self):
        try:
            self.send("quit")
        except (BrokenPipeError, OSError):
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def legal_moves(referee, moves):
    referee.send("position startpos moves " + " ".join(moves))
    referee.send("go perft 1")
    legal = set()
    while True:
        line = referee.lines.get(timeout=10)
        if line is None:
            raise RuntimeError("referee ended")
        if line.startswith("Nodes searched"):
            return legal
        if ":" in line:
            legal.add(line.split(":")[0].strip())


def main():
    engine = os.path.abspath(sys.argv[1])
    plies = int(sys.argv[2]) if len(sys.argv) > 2 else 16
    with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False) as ini:
        ini.write("[PolyGlot]\nEngineName = Tavrin\nEngineCommand = %s\nEngineDir = .\nLog = false\n"
                  "Resign = false\n[Engine]\nHash = 16\n" % engine)
    referee = Process([STOCKFISH])
    gui = Process([POLYGLOT, ini.name])
    try:
        gui.send("xboard")
        gui.send("protover 2")
        gui.until(lambda l: l.startswith("feature") and "done=1" in l, 10)
        gui.send("accepted usermove")
        gui.send("new")
        gui.send("post")
        moves = []
        while len(moves) < plies:
            legal = legal_moves(referee, moves)
            if not legal:
                break
            # White: stockfish's choice.
            referee.send("position startpos moves " + " ".join(moves))
            referee.send("go movetime 20")
            white = referee.until(lambda l: l.startswith("bestmove"), 10).split()[1]
            moves.append(white)
            legal = legal_moves(referee, moves)
            if not legal:
                break
            gui.send("time 3000")
            gui.send("otim 3000")
            gui.send("usermove " + white)
            reply = gui.until(lambda l: l.startswith("move ") or l.startswith("Illegal") or
                              l.startswith("Error"), 30)
            if not reply.startswith("move "):
                print("polyglot game: the engine answered %r after %s" % (reply, " ".join(moves)))
                return 1
            black = reply.split()[1]
            if black not in legal:
                print("polyglot game: illegal move %s after %s" % (black, " ".join(moves)))
                return 1
            moves.append(black)
        print("polyglot game: %d plies, every reply legal: %s" % (len(moves), " ".join(moves)))
        return 0
    finally:
        gui.close()
        referee.close()
        os.unlink(ini.name)


if __name__ == "__main__":
    sys.exit(main())
