#!/usr/bin/env python3
"""Soak test of one engine process.

1. Thousands of "ucinewgame"/"position"/"go" cycles over varied positions (the
   FENs of tests/data/perft.epd, the match openings and random legal games),
   with short searches ("go depth 3" or "go movetime 10"), some with "isready"
   sent mid-search. Every reply must arrive, be well formed and be a legal move
   (stockfish is the referee). Resident memory (VmRSS) is read after start-up,
   after the first search has allocated and filled the tables, and at the end;
   the end must be within --tolerance MiB of the second figure.
2. A "position startpos moves ..." game of --long-plies legal plies (knights
   shuffle, pawns step now and then), and FENs with large move numbers: the
   engine must answer a legal move for each and count the same perft 2 as the
   referee, which shows its board matches the position sent.

usage: soak.py [--engine PATH] [--cycles N] [--long-plies N] [--tolerance MIB] [--seed S]
Exit status 0 when every check passed, 1 otherwise.
"""
import argparse
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import match  # noqa: E402  (the harness's process, referee and line checks)

REPLY_TIMEOUT = 20.0
BIG_NUMBER_FENS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1000",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 99999",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2147483647",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 2147483647",
    "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 98 1000000",
    "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 b - - 99 65535",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 16384",
]


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS for process %d" % pid)


class Soak:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.referee = match.Referee(args.referee)
        self.engine = match.Process(args.engine, "engine")
        self.send("uci")
        self.wait_for(lambda l: l == "uciok", "uciok", check=False)
        self.ready()

    def fail(self, text):
        self.failures.append(text)
        print("FAIL: " + text, flush=True)

    def send(self, line):
        self.engine.send(line)

    def wait_for(self, predicate, what, timeout=REPLY_TIMEOUT, searching=False, check=True):
        deadline = time.monotonic() + timeout
        while True:
            try:
                _, line = self.engine.get(deadline)
            except match.Timeout:
                raise RuntimeError("no %s within %.0f s" % (what, timeout))
            except match.EngineGone as e:
                raise RuntimeError("engine ended waiting for %s (%s)" % (what, e))
            if predicate(line):
                return line
            fault = match.check_line(line, searching) if check else None
            if fault:
                self.fail("%s while waiting for %s" % (fault, what))

    def ready(self):
        self.send("isready")
        self.wait_for(lambda l: l == "readyok", "readyok")

    def position_text(self, base, moves):
        head = "position startpos" if base == match.START_FEN else "position fen " + base
        return head + (" moves " + " ".join(moves) if moves else "")

    def search(self, base, moves, legal, go, isready_during=False):
        """Sends the position and go; checks the bestmove is one of legal."""
        position = self.position_text(base, moves)
        self.send(position)
        self.send(go)
        if isready_during:
            self.send("isready")
        got_ready = not isready_during
        deadline = time.monotonic() + REPLY_TIMEOUT
        while True:
            line = self.wait_for(lambda l: l.startswith("bestmove") or l == "readyok", "bestmove",
                                 max(0.1, deadline - time.monotonic()), searching=True)
            if line == "readyok":
                got_ready = True
                continue
            break
        if not got_ready:
            self.wait_for(lambda l: l == "readyok", "readyok after bestmove")
        words = line.split()
        if len(words) < 2 or words[1] not in legal:
            self.fail("bestmove %r not legal after: %s / %s" % (line, position[:200], go))

    def perft_check(self, base, moves, fen):
        """The engine's perft 2 against the referee's, for the position it was sent."""
        self.send(self.position_text(base, moves))
        self.send("perft 2")
        line = self.wait_for(lambda l: l.startswith("Perft value is"), "perft value")
        ours = int(line.split()[-1])
        self.referee.p.send("position fen " + fen)
        self.referee.p.send("go perft 2")
        theirs = int(self.referee._until(lambda l: l.startswith("Nodes searched"))[-1].split()[-1])
        if ours != theirs:
            self.fail("perft 2 %d, referee %d, for %s (%d moves)" % (ours, theirs, fen, len(moves)))
        return ours

    # ---- positions ------------------------------------------------------------------

    def pool(self, rng, random_games):
        """(base fen, moves, legal moves) for the cycles."""
        entries = []
        with open(os.path.join(ROOT, "tests", "data", "perft.epd")) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    entries.append((line.split(";")[0].strip(), []))
        with open(os.path.join(ROOT, "tests", "data", "openings.txt")) as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if not line:
                    continue
                if "/" in line:
                    fen, _, rest = line.partition(" moves ")
                    entries.append((fen.strip(), rest.split()))
                else:
                    entries.append((match.START_FEN, line.split()))
        for _ in range(random_games):
            moves = []
            fen, _, legal = self.referee.query(match.START_FEN, moves)
            for _ in range(rng.randint(4, 120)):
                if not legal:
                    break
                moves.append(rng.choice(sorted(legal)))
                fen, _, legal = self.referee.query(fen, [moves[-1]])
            while not legal:
                moves.pop()
                fen, _, legal = self.referee.query(match.START_FEN, moves)
            entries.append((match.START_FEN, moves))
        out = []
        for base, moves in entries:
            fen, _, legal = self.referee.query(base, moves)
            if legal:
                out.append((base, moves, set(legal)))
        return out

    def long_game(self, rng, plies):
        """A legal game of plies half-moves: quiet knight moves, a pawn step now and then."""
        fen = match.START_FEN
        moves = []
        _, _, legal = self.referee.query(fen, [])
        while len(moves) < plies and legal:
            squares = match.board_of(fen)
            quiet = [m for m in sorted(legal) if m[2:4] not in squares]
            knights = [m for m in quiet if squares[m[:2]] in "Nn"]
            pawns = [m for m in quiet if squares[m[:2]] in "Pp" and len(m) == 4]
            pick = pawns if pawns and rng.random() < 0.05 else knights or quiet
            # Random moves, but never one that ends the game.
            candidates = rng.sample(pick, len(pick)) + rng.sample(sorted(legal), len(legal))
            for move in candidates:
                after, _, after_legal = self.referee.query(fen, [move])
                if after_legal:
                    break
            moves.append(move)
            fen, legal = after, after_legal
        return moves, fen, set(legal)

    # ---- the run ---------------------------------------------------------------------

    def run(self):
        args = self.args
        rng = random.Random(args.seed)
        pid = self.engine.proc.pid
        figures = {"start-up": rss_kib(pid)}

        started = time.monotonic()
        positions = self.pool(rng, args.random_games)
        print("positions: %d (built in %.1f s)" % (len(positions), time.monotonic() - started), flush=True)

        # The first game allocates and fills the tables.
        self.send("ucinewgame")
        base, moves, legal = positions[0]
        self.search(base, moves, legal, "go depth 5")
        self.ready()
        figures["after first search"] = rss_kib(pid)

        started = time.monotonic()
        samples = []
        for cycle in range(args.cycles):
            if cycle % 8 == 0:
                self.send("ucinewgame")
            base, moves, legal = rng.choice(positions)
            go = "go depth 3" if cycle % 2 else "go movetime 10"
            self.search(base, moves, legal, go, isready_during=cycle % 5 == 0)
            if (cycle + 1) % max(1, args.cycles // 10) == 0:
                self.ready()
                samples.append(rss_kib(pid))
        cycle_time = time.monotonic() - started
        self.ready()
        figures["after the cycles"] = rss_kib(pid)

        # A long game, then FENs with large move numbers, each searched and counted.
        started = time.monotonic()
        long_moves, long_fen, long_legal = self.long_game(rng, args.long_plies)
        build_time = time.monotonic() - started
        if len(long_moves) < args.long_plies:
            self.fail("the long game ended after %d plies" % len(long_moves))
        self.send("ucinewgame")
        started = time.monotonic()
        self.search(match.START_FEN, long_moves, long_legal, "go depth 3")
        long_time = time.monotonic() - started
        self.perft_check(match.START_FEN, long_moves, long_fen)
        for fen in BIG_NUMBER_FENS:
            rfen, _, legal = self.referee.query(fen, [])
            self.search(fen, [], set(legal), "go depth 3")
            self.perft_check(fen, [], rfen)
            # A few moves on top: the move number passes its starting value.
            line = [sorted(legal)[0]]
            rfen, _, legal = self.referee.query(rfen, line)
            if legal:
                self.search(fen, line, set(legal), "go depth 3")
                self.perft_check(fen, line, rfen)
        self.ready()
        figures["at the end"] = rss_kib(pid)

        print("cycles: %d in %.1f s (%.1f ms each), every reply arrived" % (
            args.cycles, cycle_time, 1000.0 * cycle_time / max(1, args.cycles)))
        print("VmRSS samples during the cycles (KiB): " + " ".join(str(s) for s in samples))
        for name, kib in figures.items():
            print("VmRSS %-20s %8d KiB" % (name, kib))
        growth = figures["at the end"] - figures["after first search"]
        print("growth after the first search: %+d KiB (allowed %d KiB)" % (growth, args.tolerance * 1024))
        if growth > args.tolerance * 1024:
            self.fail("resident memory grew by %d KiB" % growth)
        print("long game: %d plies (built in %.1f s), answered in %.2f s; final FEN %s" % (
            len(long_moves), build_time, long_time, long_fen))
        print("large move numbers: %d FENs searched and counted" % len(BIG_NUMBER_FENS))

    def close(self):
        self.engine.close()
        self.referee.close()
        code = self.engine.proc.returncode
        if code not in (0, None):
            self.fail("engine exit status %d after quit" % code)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--engine", default=os.path.join(ROOT, "build", "tavrin"))
    ap.add_argument("--referee", default=match.STOCKFISH)
    ap.add_argument("--cycles", type=int, default=3000)
    ap.add_argument("--random-games", type=int, default=40)
    ap.add_argument("--long-plies", type=int, default=4000)
    ap.add_argument("--tolerance", type=int, default=4, help="MiB the memory may grow")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args(argv)
    soak = Soak(args)
    try:
        soak.run()
    except RuntimeError as e:
        soak.fail(str(e))
    finally:
        soak.close()
    print("soak: %s" % ("FAILED (%d)" % len(soak.failures) if soak.failures else "passed"))
    return 1 if soak.failures else 0


if __name__ == "__main__":
    sys.exit(main())
