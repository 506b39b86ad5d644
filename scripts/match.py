#!/usr/bin/env python3
"""Plays the engine against a UCI peer (Debian's stockfish) the way a tournament
manager does, and records every fault of either side.

Each game: "ucinewgame" and "isready"/"readyok", then for every move
"position startpos|fen ... moves ..." and "go wtime .. btime .. winc .. binc .."
with real clocks. A move arriving later than the mover's clock plus a small
margin (pipe latency) loses on time; no "bestmove" within the clock plus a grace
period is a hang. Moves are checked by a separate stockfish process used only
as referee ("go perft 1" lists the legal moves, "d" gives the FEN and the
checkers), so the harness shares no rules code with the engine under test. The
referee's FENs drive the adjudication: mate, stalemate, threefold repetition,
the fifty-move rule and insufficient material.

The opponent's strength comes in rungs: stockfish's "Skill Level" (--skill) or
its "UCI_LimitStrength" with "UCI_Elo" (--elo), or both. Games are played in
pairs with colours swapped; pair p uses rung rungs[p % len(rungs)] and opening
(p // len(rungs)) % len(openings).

Per rung the report gives the counts of results and faults, and the score with
its 95% error bar from the spread of the per-game scores (1, 1/2 or 0). From
the games against UCI_Elo rungs it estimates the engine's rating on that scale:
the R maximising the likelihood of the scores under the logistic model
E = 1 / (1 + 10^((elo - R) / 400)), a draw counting as half a win, with its
standard error from the curvature of the log-likelihood and the observed spread
of the scores about their expectations (draws make it narrower).

usage: match.py [--engine PATH] [--peer PATH] [--games N] [--concurrency K]
                [--tc BASE+INC] [--skill 0,5,...] [--elo 1600,1900,...]
                [--openings FILE] [--pgn OUT] [--referee PATH]
Exit status: 0 clean; 1 when any illegal move, protocol error, crash or hang
happened, or the engine lost on time; 2 on a usage or set-up error.
"""
import argparse
import datetime
import math
import os
import queue
import re
import shlex
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STOCKFISH = "/usr/games/stockfish"
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
MOVE_RE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
# What an engine may send, by first word (UCI section "Engine to GUI").
ENGINE_WORDS = {"id", "uciok", "readyok", "bestmove", "copyprotection", "registration", "info", "option"}
INFO_NUMBERS = {"depth", "seldepth", "time", "nodes", "multipv", "currmovenumber", "hashfull",
                "nps", "tbhits", "sbhits", "cpuload"}
INFO_MOVES = {"pv", "refutation", "currline"}


class EngineGone(Exception):
    """The process ended (crash) while the harness waited for it."""


class Timeout(Exception):
    """No awaited line within the time allowed."""


class Process:
    """A UCI process read on a thread; each line is kept with its arrival time."""

    def __init__(self, command, name):
        self.name = name
        self.command = command
        self.proc = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, bufsize=1, errors="replace")
        self.lines = queue.Queue()
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_err, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put((time.monotonic(), line.rstrip("\r\n")))
        self.lines.put((time.monotonic(), None))

    def _read_err(self):
        for line in self.proc.stderr:
            if len(self.stderr) < 50:
                self.stderr.append(line.rstrip("\n"))

    def send(self, line):
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            raise EngineGone(self.exit_text())
        return time.monotonic()

    def get(self, deadline):
        """The next (time, line) before the monotonic deadline."""
        wait = deadline - time.monotonic()
        if wait <= 0:
            raise Timeout()
        try:
            stamp, line = self.lines.get(timeout=wait)
        except queue.Empty:
            raise Timeout()
        if line is None:
            raise EngineGone(self.exit_text())
        return stamp, line

    def pending(self):
        """Lines already received, without waiting."""
        out = []
        while True:
            try:
                stamp, line = self.lines.get_nowait()
            except queue.Empty:
                return out
            if line is None:
                self.lines.put((stamp, None))
                return out
            out.append(line)

    def exit_text(self):
        try:
            code = self.proc.wait(timeout=2)
        except subprocess.TimeoutExpired:
            return "output closed, process still running"
        if code < 0:
            return "killed by signal %d" % -code
        return "exit status %d" % code

    def close(self):
        if self.proc.poll() is None:
            try:
                self.send("quit")
            except EngineGone:
                pass
            try:
                self.proc.wait(timeout=3)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for f in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                f.close()
            except OSError:
                pass


# ---- the referee ---------------------------------------------------------------------

class Referee:
    """Rules from a stockfish process that takes no part in the game."""

    def __init__(self, command=STOCKFISH):
        self.p = Process(command, "referee")
        self.p.send("uci")
        self._until(lambda l: l == "uciok")

    def _until(self, predicate, timeout=30):
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            _, line = self.p.get(deadline)
            seen.append(line)
            if predicate(line):
                return seen

    def query(self, base_fen, moves):
        """(fen, in_check, legal moves) of the position reached by moves from base_fen."""
        self.p.send("position fen %s moves %s" % (base_fen, " ".join(moves)) if moves
                    else "position fen %s" % base_fen)
        self.p.send("d")
        self.p.send("go perft 1")
        lines = self._until(lambda l: l.startswith("Nodes searched"))
        fen = checkers = None
        legal = []
        for line in lines:
            if line.startswith("Fen: "):
                fen = line[5:].strip()
            elif line.startswith("Checkers:"):
                checkers = line[9:].strip()
            elif ":" in line and MOVE_RE.match(line.split(":")[0].strip()):
                legal.append(line.split(":")[0].strip())
        if fen is None or checkers is None:
            raise RuntimeError("referee gave no FEN for %s moves %s" % (base_fen, moves))
        return fen, bool(checkers), legal

    def close(self):
        self.p.close()


# ---- rules on FEN text -----------------------------------------------------------------

def board_of(fen):
    """Square name -> piece letter for the placement field of fen."""
    squares = {}
    for r, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
            else:
                squares["abcdefgh"[f] + str(8 - r)] = ch
                f += 1
    return squares


def insufficient_material(fen):
    """No sequence of legal moves can mate: bare kings, one minor piece, or
    bishops only, all on squares of one colour."""
    pieces = {sq: p for sq, p in board_of(fen).items() if p not in "Kk"}
    kinds = {p.lower() for p in pieces.values()}
    if kinds & {"p", "r", "q"}:
        return False
    if len(pieces) <= 1:
        return True
    if "n" in kinds:
        return False
    colours = {("abcdefgh".index(sq[0]) + int(sq[1])) % 2 for sq in pieces}
    return len(colours) == 1


def position_key(fen):
    """What makes positions the same for repetition: placement, side, castling, en passant."""
    return " ".join(fen.split()[:4])


def san(fen, move, legal, gives_check, mates):
    """Standard algebraic notation of a legal UCI move in the position fen."""
    squares = board_of(fen)
    src, dst, promo = move[:2], move[2:4], move[4:]
    piece = squares[src].upper()
    if piece == "K" and src[0] == "e" and dst[0] in "cg" and src[1] == dst[1]:
        text = "O-O" if dst[0] == "g" else "O-O-O"
    elif piece == "P":
        text = src[0] + "x" + dst if src[0] != dst[0] else dst
        if promo:
            text += "=" + promo.upper()
    else:
        rivals = [m[:2] for m in legal if m[2:4] == dst and m[:2] != src and squares.get(m[:2]) == squares[src]]
        prefix = ""
        if rivals:
            if all(r[0] != src[0] for r in rivals):
                prefix = src[0]
            elif all(r[1] != src[1] for r in rivals):
                prefix = src[1]
            else:
                prefix = src
        text = piece + prefix + ("x" if dst in squares else "") + dst
    return text + ("#" if mates else "+" if gives_check else "")


def parse_info(words):
    """None if an info line is well formed, else what is wrong with it."""
    i = 1
    while i < len(words):
        w = words[i]
        if w == "string":
            return None
        if w in INFO_NUMBERS:
            if i + 1 >= len(words) or not re.fullmatch(r"-?\d+", words[i + 1]):
                return "'%s' without a number" % w
            i += 2
        elif w == "score":
            if i + 2 >= len(words) or words[i + 1] not in ("cp", "mate") or not re.fullmatch(r"-?\d+", words[i + 2]):
                return "bad score"
            i += 3
            while i < len(words) and words[i] in ("lowerbound", "upperbound"):
                i += 1
        elif w == "currmove":
            if i + 1 >= len(words) or not MOVE_RE.match(words[i + 1]):
                return "bad currmove"
            i += 2
        elif w in INFO_MOVES:
            i += 1
            start = i
            while i < len(words) and (MOVE_RE.match(words[i]) or re.fullmatch(r"\d+", words[i]) and w == "currline"):
                i += 1
            if i == start:
                return "'%s' without moves" % w
        else:
            return "unknown token '%s'" % w
    return None


# ---- one game ---------------------------------------------------------------------------

class Player:
    """One side of the match: a UCI process with its options, restarted after a crash or hang."""

    def __init__(self, command, name, options=()):
        self.command = command
        self.name = name
        self.options = list(options)
        self.p = None
        self.id_name = name

    def start(self, handshake_timeout=10.0):
        """Starts the process and runs the handshake; a fault text or None."""
        self.p = Process(self.command, self.name)
        try:
            self.p.send("uci")
            deadline = time.monotonic() + handshake_timeout
            while True:
                _, line = self.p.get(deadline)
                word = line.split()[0] if line.split() else ""
                if word == "id" and line.startswith("id name "):
                    self.id_name = line[8:].strip()
                if word == "uciok":
                    break
            for name, value in self.options:
                self.p.send("setoption name %s value %s" % (name, value))
            return self.ready(handshake_timeout)
        except Timeout:
            return "hang", "no uciok within %.0f s" % handshake_timeout
        except EngineGone as e:
            return "crash", "ended during the handshake (%s)" % e

    def ready(self, timeout=10.0):
        """isready/readyok; a (kind, text) fault or None."""
        try:
            self.p.send("isready")
            deadline = time.monotonic() + timeout
            while True:
                _, line = self.p.get(deadline)
                if line == "readyok":
                    return None
                fault = check_line(line, searching=False)
                if fault:
                    return "protocol", fault
        except Timeout:
            return "hang", "no readyok within %.0f s" % timeout
        except EngineGone as e:
            return "crash", "ended before readyok (%s)" % e

    def stop(self):
        if self.p:
            self.p.close()
            self.p = None

    def kill(self):
        if self.p:
            self.p.proc.kill()
            self.p.close()
            self.p = None


def check_line(line, searching):
    """A protocol fault in one line from an engine, or None."""
    words = line.split()
    if not words:
        return None
    if words[0] not in ENGINE_WORDS:
        return "unknown line %r" % line
    if words[0] == "info":
        bad = parse_info(words)
        return "malformed info (%s): %r" % (bad, line) if bad else None
    if words[0] == "bestmove" and not searching:
        return "bestmove without a search: %r" % line
    if words[0] in ("uciok", "id", "option"):
        return "%r after the handshake" % line
    return None


class Game:
    """The record and outcome of one game."""

    def __init__(self, number, rung, engine_white, opening):
        self.number = number
        self.rung = rung         # ("skill"|"elo", value)
        self.engine_white = engine_white
        self.opening = opening
        self.moves = []          # UCI moves from the base position, opening included
        self.sans = []
        self.result = "*"
        self.termination = ""
        self.faults = []         # (side 'engine'|'peer', kind, text)
        self.base_fen = START_FEN
        self.lowest_clock = {}   # side -> least ms left on its clock after a move
        self.longest_move = {}   # side -> most ms spent on one move
        self.depths = {}         # side -> the last "info depth" of each of its moves


class Config:
    def __init__(self, base_ms, inc_ms, margin_ms=50, grace_ms=5000, max_plies=1000):
        self.base_ms = base_ms
        self.inc_ms = inc_ms
        self.margin_ms = margin_ms
        self.grace_ms = grace_ms
        self.max_plies = max_plies


def play_game(game, players, referee, config):
    """Plays game; players maps 'engine'/'peer' to started Players. Fills in the
    result, the termination and the faults. Returns the set of sides whose
    process must be restarted."""
    base_fen, opening_moves = game.opening
    fen0, _, _ = referee.query(base_fen, [])
    game.base_fen = fen0
    startpos = fen0 == START_FEN and base_fen == START_FEN
    white = "engine" if game.engine_white else "peer"
    black = "peer" if game.engine_white else "engine"
    side_of = {"w": white, "b": black}
    restart = set()

    def finish(result, why):
        game.result = result
        game.termination = why

    def lose(side, why):
        finish("0-1" if side == white else "1-0", why)

    for side in ("engine", "peer"):
        try:
            players[side].p.send("ucinewgame")
        except EngineGone as e:
            game.faults.append((side, "crash", "ended before the game (%s)" % e))
            restart.add(side)
            lose(side, "%s crashed" % side)
            return restart
        fault = players[side].ready()
        if fault:
            game.faults.append((side,) + fault)
            restart.add(side)
            lose(side, "%s %s" % (side, fault[0]))
            return restart

    clocks = {"engine": float(config.base_ms), "peer": float(config.base_ms)}
    seen = {}
    fen, in_check, legal = referee.query(fen0, [])
    seen[position_key(fen)] = 1
    pending_opening = list(opening_moves)

    while True:
        if not legal:
            if in_check:
                lose(side_of[fen.split()[1]], "checkmate")
            else:
                finish("1/2-1/2", "stalemate")
            return restart
        if insufficient_material(fen):
            finish("1/2-1/2", "insufficient material")
            return restart
        if int(fen.split()[4]) >= 100:
            finish("1/2-1/2", "fifty-move rule")
            return restart
        if seen[position_key(fen)] >= 3:
            finish("1/2-1/2", "threefold repetition")
            return restart
        if len(game.moves) >= config.max_plies:
            finish("1/2-1/2", "adjudicated: %d plies" % config.max_plies)
            return restart

        mover = side_of[fen.split()[1]]
        if pending_opening:
            move = pending_opening.pop(0)
            if move not in legal:
                raise RuntimeError("opening move %s is not legal after %s" % (move, game.moves))
        else:
            move = ask_move(game, players[mover], mover, fen0 if not startpos else None, clocks,
                            side_of, fen, config, restart)
            if move is None:
                return restart
            if move not in legal:
                game.faults.append((mover, "illegal", "%s in %s (legal: %s)" % (move, fen, " ".join(sorted(legal)))))
                lose(mover, "%s played an illegal move %s" % (mover, move))
                return restart
        before, before_legal = fen, legal
        game.moves.append(move)
        fen, in_check, legal = referee.query(fen0, game.moves)
        game.sans.append(san(before, move, before_legal, in_check, in_check and not legal))
        key = position_key(fen)
        seen[key] = seen.get(key, 0) + 1


def ask_move(game, player, mover, fen0, clocks, side_of, fen, config, restart):
    """Sends position and go, and waits for bestmove; None when the game ended."""
    p = player.p
    white = side_of["w"]
    black = side_of["b"]
    # Anything the engine sent between searches must be harmless.
    for line in p.pending():
        fault = check_line(line, searching=False)
        if fault:
            game.faults.append((mover, "protocol", fault))
    moves = " moves " + " ".join(game.moves) if game.moves else ""
    position = ("position fen " + fen0 if fen0 else "position startpos") + moves
    go = "go wtime %d btime %d winc %d binc %d" % (max(1, int(clocks[white])), max(1, int(clocks[black])),
                                                  config.inc_ms, config.inc_ms)

    def lose(why):
        game.result = "0-1" if mover == white else "1-0"
        game.termination = why

    try:
        p.send(position)
        started = p.send(go)
        deadline = started + (clocks[mover] + config.grace_ms) / 1000.0
        depth = None
        while True:
            stamp, line = p.get(deadline)
            words = line.split()
            if words and words[0] == "bestmove":
                break
            fault = check_line(line, searching=True)
            if fault:
                game.faults.append((mover, "protocol", fault))
            elif len(words) > 2 and words[0] == "info" and words[1] == "depth":
                depth = int(words[2])
        if depth is not None:
            game.depths.setdefault(mover, []).append(depth)
    except Timeout:
        game.faults.append((mover, "hang", "no bestmove within the clock (%d ms) + %d ms grace after: %s / %s"
                            % (clocks[mover], config.grace_ms, position, go)))
        restart.add(mover)
        lose("%s hung" % mover)
        return None
    except EngineGone as e:
        game.faults.append((mover, "crash", "%s after: %s / %s; stderr: %s"
                            % (e, position, go, " | ".join(player.p.stderr[-5:]))))
        restart.add(mover)
        lose("%s crashed" % mover)
        return None

    used = (stamp - started) * 1000.0
    clocks[mover] -= used
    game.lowest_clock[mover] = min(game.lowest_clock.get(mover, clocks[mover]), clocks[mover])
    game.longest_move[mover] = max(game.longest_move.get(mover, used), used)
    if clocks[mover] < -config.margin_ms:
        game.faults.append((mover, "forfeit", "used %.0f ms with %.0f ms left" % (used, clocks[mover] + used)))
        lose("%s lost on time" % mover)
        return None
    clocks[mover] = max(clocks[mover], 0.0) + config.inc_ms
    if len(words) < 2 or not MOVE_RE.match(words[1]) or (len(words) > 2 and (
            len(words) != 4 or words[2] != "ponder" or not MOVE_RE.match(words[3]))):
        if len(words) >= 2 and words[1] in ("0000", "(none)"):
            return words[1]  # no move where moves exist: judged illegal by the caller
        game.faults.append((mover, "protocol", "malformed bestmove: %r" % line))
        lose("%s sent a malformed bestmove" % mover)
        return None
    return words[1]


# ---- PGN -------------------------------------------------------------------------------------

def pgn_text(game, names, tc, event):
    white, black = (names["engine"], names["peer"]) if game.engine_white else (names["peer"], names["engine"])
    tags = [("Event", event), ("Site", os.uname().nodename), ("Date", datetime.date.today().strftime("%Y.%m.%d")),
            ("Round", str(game.number + 1)), ("White", white), ("Black", black), ("Result", game.result),
            ("TimeControl", tc), ("Termination", game.termination)]
    if game.base_fen != START_FEN:
        tags += [("SetUp", "1"), ("FEN", game.base_fen)]
    out = ["[%s \"%s\"]" % (k, v.replace("\\", "\\\\").replace('"', '\\"')) for k, v in tags]
    fields = game.base_fen.split()
    number, black_first = int(fields[5]), fields[1] == "b"
    tokens = []
    for i, s in enumerate(game.sans):
        black_move = (i % 2 == 1) != black_first
        if not black_move:
            tokens.append("%d." % number)
        elif i == 0:
            tokens.append("%d..." % number)
        tokens.append(s)
        if black_move:
            number += 1
    tokens.append("{%s}" % game.termination.replace("}", ")"))
    tokens.append(game.result)
    lines, line = [], ""
    for t in tokens:
        if len(line) + len(t) + 1 > 79:
            lines.append(line)
            line = t
        else:
            line = t if not line else line + " " + t
    lines.append(line)
    return "\n".join(out) + "\n\n" + "\n".join(lines) + "\n\n"


# ---- the match -------------------------------------------------------------------------------

def read_openings(path, referee):
    """(base fen, moves) per line: a FEN optionally followed by "moves ...", or a UCI
    move list from the start position. Lines starting with # are comments."""
    openings = []
    with open(path) as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if "/" in line:
                fen, _, rest = line.partition(" moves ")
                moves = rest.split()
                fen = fen.strip()
            else:
                fen, moves = START_FEN, line.split()
            for i, m in enumerate(moves):
                _, _, legal = referee.query(fen, moves[:i])
                if m not in legal:
                    raise ValueError("%s:%d: move %s is not legal" % (path, n, m))
            openings.append((fen, moves))
    if not openings:
        raise ValueError("%s holds no openings" % path)
    return openings


def parse_tc(text):
    m = re.fullmatch(r"(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?", text.strip())
    if not m:
        raise ValueError("time control must be BASE[+INC] in seconds, e.g. 10+0.1")
    return int(float(m.group(1)) * 1000), int(float(m.group(2) or 0) * 1000)


def parse_rungs(skill, elo):
    """The rungs ("skill", n) and ("elo", n) named by comma-separated lists; skill 0 if none."""
    if skill == "full":
        return [("full", 0)]
    rungs = [("skill", int(v)) for v in (skill or "").split(",") if v.strip()]
    rungs += [("elo", int(v)) for v in (elo or "").split(",") if v.strip()]
    return rungs or [("skill", 0)]


def rung_label(rung):
    return "full strength" if rung[0] == "full" else "%s %d" % rung


def peer_options(rung):
    """The setoptions that make stockfish play at rung."""
    kind, value = rung
    base = [("Threads", 1), ("Hash", 16)]
    if kind == "full":
        return base
    strength = [("Skill Level", value)] if kind == "skill" else [("UCI_LimitStrength", "true"), ("UCI_Elo", value)]
    return base + strength


def advertised_options(command, timeout=30):
    """Option name -> (type, rest of its line), from the handshake of command."""
    p = Process(command, "probe")
    try:
        p.send("uci")
        deadline = time.monotonic() + timeout
        options = {}
        while True:
            _, line = p.get(deadline)
            if line == "uciok":
                return options
            m = re.match(r"option name (.+?) type (\S+)(.*)", line)
            if m:
                options[m.group(1)] = (m.group(2), m.group(3))
    except (Timeout, EngineGone) as e:
        raise ValueError("%s: no handshake (%s)" % (command, str(e) or "no uciok"))
    finally:
        p.close()


def check_options(advertised, options):
    """Why options cannot be set on an engine that advertised these, or None. An
    engine silently ignores an option it lacks or a spin value out of its range,
    which would leave the opponent at full strength."""
    for name, value in options:
        if name not in advertised:
            return "the peer has no option %r" % name
        kind, rest = advertised[name]
        low, high = re.search(r"\bmin (-?\d+)", rest), re.search(r"\bmax (-?\d+)", rest)
        if kind == "spin" and low and high and not int(low.group(1)) <= int(value) <= int(high.group(1)):
            return "%s %s is outside the peer's range %s..%s" % (name, value, low.group(1), high.group(1))
    return None


def run_match(args):
    base_ms, inc_ms = parse_tc(args.tc)
    config = Config(base_ms, inc_ms, args.margin, args.grace)
    rungs = parse_rungs(args.skill, args.elo)
    advertised = advertised_options(args.peer)
    for rung in rungs:
        problem = check_options(advertised, peer_options(rung) + args.peer_option)
        if problem:
            raise ValueError("%s: %s" % (rung_label(rung), problem))
    referee_command = args.referee or args.peer
    setup_ref = Referee(referee_command)
    try:
        openings = read_openings(args.openings, setup_ref) if args.openings else [(START_FEN, [])]
    finally:
        setup_ref.close()

    jobs = queue.Queue()
    for g in range(args.games):
        pair = g // 2
        rung = rungs[pair % len(rungs)]
        opening = openings[(pair // len(rungs)) % len(openings)]
        jobs.put(Game(g, rung, g % 2 == 0, opening))
    done = []
    lock = threading.Lock()
    names = {"engine": "engine", "peer": "stockfish"}

    def worker():
        referee = Referee(referee_command)
        players = {}
        try:
            while True:
                try:
                    game = jobs.get_nowait()
                except queue.Empty:
                    return
                peer_opts = peer_options(game.rung) + args.peer_option
                if "peer" in players and players["peer"].options != peer_opts:
                    players.pop("peer").stop()
                failed = False
                for side, command, opts in (("engine", args.engine, args.engine_option),
                                            ("peer", args.peer, peer_opts)):
                    if side in players:
                        continue
                    player = Player(command, side, opts)
                    fault = player.start()
                    if fault:
                        game.faults.append((side,) + fault)
                        player.kill()
                        failed = True
                        game.result = "0-1" if (side == "engine") == game.engine_white else "1-0"
                        game.termination = "%s failed to start: %s" % (side, fault[1])
                        break
                    players[side] = player
                    names[side] = player.id_name
                if not failed:
                    for side in play_game(game, players, referee, config):
                        players.pop(side).kill()
                with lock:
                    done.append(game)
                    if args.verbose:
                        print("game %d (%s, engine %s): %s %s" % (
                            game.number + 1, rung_label(game.rung), "white" if game.engine_white else "black",
                            game.result, game.termination), flush=True)
        finally:
            for player in players.values():
                player.stop()
            referee.close()

    threads = [threading.Thread(target=worker) for _ in range(max(1, args.concurrency))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    done.sort(key=lambda g: g.number)
    if args.pgn:
        with open(args.pgn, "w") as f:
            for game in done:
                f.write(pgn_text(game, names, args.tc, "%s vs %s" % (names["engine"], names["peer"])))
    return done, rungs


COLUMNS = ["games", "wins", "draws", "losses", "forfeits", "sf forfeits", "illegal", "protocol", "crashes",
           "hangs", "sf faults"]
KIND_COLUMN = {"forfeit": "forfeits", "illegal": "illegal", "protocol": "protocol", "crash": "crashes",
               "hang": "hangs"}


def engine_score(game):
    """1, 1/2 or 0 for the engine, None for an unfinished game."""
    if game.result == "1/2-1/2":
        return 0.5
    if game.result in ("1-0", "0-1"):
        return 1.0 if (game.result == "1-0") == game.engine_white else 0.0
    return None


def tally(games):
    """Per rung: the counts of COLUMNS, from the engine's side."""
    rows = {}
    for g in games:
        row = rows.setdefault(g.rung, dict.fromkeys(COLUMNS, 0))
        row["games"] += 1
        score = engine_score(g)
        if score is not None:
            row[{1.0: "wins", 0.5: "draws", 0.0: "losses"}[score]] += 1
        for side, kind, _ in g.faults:
            if side == "engine":
                row[KIND_COLUMN[kind]] += 1
            elif kind == "forfeit":
                row["sf forfeits"] += 1
            else:
                row["sf faults"] += 1
    return rows


# ---- rating ------------------------------------------------------------------------------------

def expected(a, b):
    """The expected score of a player rated a against one rated b."""
    return 1.0 / (1.0 + 10.0 ** ((b - a) / 400.0))


def score_interval(scores):
    """The mean of per-game scores and the half width of its 95% interval, from
    their variance (wins, draws and losses as they came)."""
    n = len(scores)
    mean = sum(scores) / n
    variance = sum((x - mean) ** 2 for x in scores) / n
    return mean, 1.96 * math.sqrt(variance / n)


def _solve(f, lo, hi, target):
    """x in [lo, hi] where the increasing function f reaches target, by bisection."""
    for _ in range(100):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if f(mid) < target else (lo, mid)
    return (lo + hi) / 2


def elo_estimate(results):
    """(R, standard error) by maximum likelihood from (opponent rating, score)
    pairs; None when the score is nil or full, where no finite R is likeliest.

    The log-likelihood sum(x log E + (1 - x) log(1 - E)) has the slope
    c * sum(x - E), c = ln 10 / 400, so R makes the expected total the actual
    one. Its curvature is -c^2 sum(E (1 - E)); the error takes the observed
    spread sum((x - E)^2) in place of the model's, which ignores draws."""
    total = sum(x for _, x in results)
    if total <= 0 or total >= len(results):
        return None
    lo, hi = min(e for e, _ in results) - 4000, max(e for e, _ in results) + 4000
    r = _solve(lambda r: sum(expected(r, e) for e, _ in results), lo, hi, total)
    curvature = sum(expected(r, e) * expected(e, r) for e, _ in results)
    spread = sum((x - expected(r, e)) ** 2 for e, x in results)
    return r, 400.0 / math.log(10) * math.sqrt(spread) / curvature


def elo_bound(results, chance=0.05):
    """When every game was lost (won): the rating above (below) which a clean
    sweep by the opponents (by the engine) had less than chance, each game a
    trial with the expected score as its odds."""
    won = sum(x for _, x in results) > 0
    lo, hi = min(e for e, _ in results) - 4000, max(e for e, _ in results) + 4000
    sign = 1 if won else -1
    return _solve(lambda r: sign * sum(math.log(expected(r, e) if won else expected(e, r)) for e, _ in results),
                  lo, hi, sign * math.log(chance))


def rating_text(games):
    """The rating line from the games against UCI_Elo rungs, or None without any."""
    results = [(g.rung[1], engine_score(g)) for g in games if g.rung[0] == "elo" and engine_score(g) is not None]
    if not results:
        return None
    estimate = elo_estimate(results)
    if estimate:
        r, error = estimate
        return "rating: %.0f +/- %.0f (95%%; standard error %.0f) on the UCI_Elo scale, from %d games" % (
            r, 1.96 * error, error, len(results))
    won = results[0][1] > 0
    return "rating: %s %.0f (one-sided 95%% bound) on the UCI_Elo scale: all %d games %s" % (
        "above" if won else "below", elo_bound(results), len(results), "won" if won else "lost")


def average_depth(games, side):
    """The mean of the last depth side reported for each of its moves, or None."""
    depths = [d for g in games for d in g.depths.get(side, [])]
    return sum(depths) / len(depths) if depths else None


def report(games, rungs, out=sys.stdout):
    rows = tally(games)
    width = max(len(c) for c in COLUMNS)
    label = max([len("rung")] + [len(rung_label(r)) for r in rungs]) + 1
    out.write("%-*s" % (label, "rung") + "".join("%*s" % (width + 1, c) for c in COLUMNS) + "\n")
    total = dict.fromkeys(COLUMNS, 0)
    for rung in rungs:
        row = rows.get(rung, dict.fromkeys(COLUMNS, 0))
        for c in COLUMNS:
            total[c] += row[c]
        out.write("%-*s" % (label, rung_label(rung)) + "".join("%*d" % (width + 1, row[c]) for c in COLUMNS) + "\n")
    out.write("%-*s" % (label, "all") + "".join("%*d" % (width + 1, total[c]) for c in COLUMNS) + "\n")
    def scores_and_rating(kept):
        for rung in rungs:
            scores = [engine_score(g) for g in kept if g.rung == rung and engine_score(g) is not None]
            if scores:
                mean, half = score_interval(scores)
                out.write("  %-*s %4d games  +%-4d =%-4d -%-4d %5.1f%% +/- %4.1f%%\n" % (
                    label, rung_label(rung), len(scores), scores.count(1.0), scores.count(0.5), scores.count(0.0),
                    100 * mean, 100 * half))
        rating = rating_text(kept)
        if rating:
            out.write(rating + "\n")

    out.write("score per rung, with its 95% error bar:\n")
    scores_and_rating(games)
    # On a loaded machine stockfish, which plays close to its clock, can lose
    # games on time that say nothing of strength: the figures without them.
    kept = [g for g in games if not any(side == "peer" and kind == "forfeit" for side, kind, _ in g.faults)]
    if len(kept) < len(games):
        out.write("the same without the %d games stockfish lost on time:\n" % (len(games) - len(kept)))
        scores_and_rating(kept)
    terminations = {}
    for g in games:
        terminations[g.termination] = terminations.get(g.termination, 0) + 1
    out.write("terminations: " + ", ".join("%s %d" % kv for kv in sorted(terminations.items())) + "\n")
    for side, name in (("engine", "engine"), ("peer", "stockfish")):
        lows = [g.lowest_clock[side] for g in games if side in g.lowest_clock]
        longs = [g.longest_move[side] for g in games if side in g.longest_move]
        depths = [d for g in games for d in g.depths.get(side, [])]
        if lows:
            out.write("%s: least clock left %.0f ms, longest move %.0f ms%s\n" % (
                name, min(lows), max(longs),
                ", average depth %.1f over %d moves" % (average_depth(games, side), len(depths)) if depths else ""))
    for g in games:
        for side, kind, text in g.faults:
            out.write("game %d (%s): %s %s: %s\n" % (g.number + 1, rung_label(g.rung), side, kind, text))
    failures = total["illegal"] + total["protocol"] + total["crashes"] + total["hangs"] + total["forfeits"] \
        + total["sf faults"]
    return failures


def parse_args(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--engine", default=os.path.join(ROOT, "build", "tavrin"), help="engine command")
    ap.add_argument("--engine-option", action="append", default=[], type=lambda s: tuple(s.split("=", 1)),
                    metavar="NAME=VALUE", help="a setoption for the engine (repeatable)")
    ap.add_argument("--peer", default=STOCKFISH, help="the opponent (stockfish)")
    ap.add_argument("--peer-option", action="append", default=[], type=lambda s: tuple(s.split("=", 1)),
                    help="NAME=VALUE set on the peer after its strength options (repeatable)")
    ap.add_argument("--games", type=int, default=2, help="total number of games (default 2)")
    ap.add_argument("--concurrency", type=int, default=1, help="games played at once")
    ap.add_argument("--tc", default="10+0.1", help="BASE+INC in seconds (default 10+0.1)")
    ap.add_argument("--referee", help="the stockfish that judges the moves (default: the peer)")
    ap.add_argument("--skill", help="comma-separated stockfish Skill Level rungs (default 0 without --elo), "
                    "or \"full\": the peer at full strength, one thread, as against another build of the engine")
    ap.add_argument("--elo", help="comma-separated stockfish UCI_Elo rungs, played with UCI_LimitStrength")
    ap.add_argument("--openings", help="file of FENs or UCI move lists, one a line")
    ap.add_argument("--pgn", help="write the games to this PGN file")
    ap.add_argument("--margin", type=int, default=50, help="ms a move may overstep the clock (pipe latency)")
    ap.add_argument("--grace", type=int, default=5000, help="ms beyond the clock before a silent engine is hung")
    ap.add_argument("--min-depth", type=float, help="fail when the engine's average depth reached is below this")
    ap.add_argument("-v", "--verbose", action="store_true", help="print each game as it ends")
    return ap.parse_args(argv)


def main(argv=None):
    args = parse_args(argv)
    try:
        parse_tc(args.tc)
        games, rungs = run_match(args)
    except (ValueError, OSError) as e:
        print("match.py: %s" % e, file=sys.stderr)
        return 2
    failures = report(games, rungs)
    if args.min_depth is not None:
        depth = average_depth(games, "engine")
        if depth is None or depth < args.min_depth:
            print("match.py: the engine's average depth %s is below %g" % (
                "(none reported)" if depth is None else "%.1f" % depth, args.min_depth), file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
