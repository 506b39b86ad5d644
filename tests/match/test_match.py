#!/usr/bin/env python3
"""Tests of scripts/match.py: rules on FEN text, SAN, and whole games between
scripted engines (tests/match/fake_engine.py) with stockfish as referee, to show
that every ending is adjudicated and every fault is caught and blamed on the
right side."""
import contextlib
import importlib.util
import io
import math
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
match_source = importlib.util.spec_from_file_location("match", os.path.join(ROOT, "scripts", "match.py"))
match = importlib.util.module_from_spec(match_source)
match_source.loader.exec_module(match)

STOCKFISH = os.environ.get("STOCKFISH", match.STOCKFISH)
FAKE = "%s %s" % (sys.executable, os.path.join(HERE, "fake_engine.py"))
FOOLS_MATE = "f2f3,e7e5,g2g4,d8h4"
SHUFFLE = "g1f3,g8f6,f3g1,f6g8," * 3


class RulesTest(unittest.TestCase):
    def test_insufficient_material(self):
        dead = ["8/8/4k3/8/8/4K3/8/8 w - - 0 1",            # bare kings
                "8/8/4k3/8/8/4K3/5N2/8 w - - 0 1",          # one knight
                "8/8/4kb2/8/8/4K3/5B2/8 w - - 0 1",         # bishops on light squares
                "8/2b5/4k3/8/8/4K3/5B2/8 b - - 0 1"]        # bishops on light squares, both sides
        alive = ["8/8/4k3/8/8/4K3/5NN1/8 w - - 0 1",        # two knights can mate
                 "8/8/4k3/8/8/4K3/4BB2/8 w - - 0 1",        # bishops on both colours
                 "8/8/4kn2/8/8/4K3/5B2/8 w - - 0 1",        # knight and bishop
                 "8/8/4k3/8/8/4K3/4P3/8 w - - 0 1",
                 "8/8/4k3/8/8/4K3/4R3/8 w - - 0 1"]
        for fen in dead:
            self.assertTrue(match.insufficient_material(fen), fen)
        for fen in alive:
            self.assertFalse(match.insufficient_material(fen), fen)

    def test_repetition_key_ignores_clocks(self):
        a = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
        self.assertEqual(match.position_key(a), match.position_key(a.replace("0 1", "4 3")))
        self.assertNotEqual(match.position_key(a), match.position_key(a.replace("KQkq", "Qkq")))

    def test_san(self):
        fen = "r3k2r/1P6/8/8/8/2N3N1/8/R3K2R w KQkq - 0 1"
        legal = ["c3e4", "g3e4", "e1g1", "e1c1", "b7a8q", "b7b8q", "a1a8", "c3e2", "g3e2"]
        self.assertEqual(match.san(fen, "c3e4", legal, False, False), "Nce4")
        self.assertEqual(match.san(fen, "e1g1", legal, False, False), "O-O")
        self.assertEqual(match.san(fen, "e1c1", legal, False, False), "O-O-O")
        self.assertEqual(match.san(fen, "b7a8q", legal, True, False), "bxa8=Q+")
        self.assertEqual(match.san(fen, "a1a8", legal, True, True), "Rxa8#")
        rooks = "k7/8/8/8/R7/8/8/R3K3 w - - 0 1"
        self.assertEqual(match.san(rooks, "a1a2", ["a1a2", "a4a2"], False, False), "R1a2")

    def test_info_lines(self):
        good = ["info depth 5 score cp 4 nodes 5133 pv d7d5", "info string anything goes",
                "info depth 3 seldepth 7 score mate -2 lowerbound time 1 nps 100 pv e2e4 e7e5",
                "info currmove e2e4 currmovenumber 1"]
        bad = ["info depth x", "info score 12", "info pv", "info depth 3 colour blue", "info currmove e9e4"]
        for line in good:
            self.assertIsNone(match.parse_info(line.split()), line)
        for line in bad:
            self.assertIsNotNone(match.parse_info(line.split()), line)

    def test_time_control(self):
        self.assertEqual(match.parse_tc("10+0.1"), (10000, 100))
        self.assertEqual(match.parse_tc("2"), (2000, 0))
        with self.assertRaises(ValueError):
            match.parse_tc("10/40")


@unittest.skipUnless(shutil.which(STOCKFISH), "stockfish is needed as referee")
class GameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.referee = match.Referee(STOCKFISH)

    @classmethod
    def tearDownClass(cls):
        cls.referee.close()

    def play(self, white, black, fen=match.START_FEN, moves=(), tc=(2000, 0), grace=1000):
        """Plays white (the engine under test) against black (the peer)."""
        players = {"engine": match.Player(FAKE + " " + white, "engine"),
                   "peer": match.Player(FAKE + " " + black, "peer")}
        for p in players.values():
            self.assertIsNone(p.start())
        game = match.Game(0, 0, True, (fen, list(moves)))
        try:
            restart = match.play_game(game, players, self.referee, match.Config(tc[0], tc[1], 50, grace))
        finally:
            for p in players.values():
                p.kill()
        return game, restart

    def kinds(self, game):
        return [(side, kind) for side, kind, _ in game.faults]

    def test_checkmate(self):
        game, _ = self.play(FOOLS_MATE, FOOLS_MATE)
        self.assertEqual((game.result, game.termination), ("0-1", "checkmate"))
        self.assertEqual(game.sans, ["f3", "e5", "g4", "Qh4#"])
        self.assertEqual(game.faults, [])

    def test_depth_of_each_move_is_kept(self):
        game, _ = self.play(FOOLS_MATE, FOOLS_MATE)
        self.assertEqual(game.depths, {"engine": [1, 1], "peer": [1, 1]})
        self.assertEqual(match.average_depth([game], "engine"), 1)

    @unittest.skipUnless(shutil.which(STOCKFISH), "stockfish is needed as referee")
    def test_shallow_search_fails_the_match(self):
        common = ["--engine", FAKE + " " + FOOLS_MATE, "--peer", FAKE + " " + FOOLS_MATE, "--referee", STOCKFISH,
                  "--games", "2", "--tc", "2"]
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()) as err:
            self.assertEqual(match.main(common + ["--min-depth", "1"]), 0)
            self.assertEqual(match.main(common + ["--min-depth", "1.5"]), 1)
        self.assertIn("average depth 1.0 is below 1.5", err.getvalue())

    def test_stalemate(self):
        game, _ = self.play("b1b6", "", fen="k7/8/2K5/8/8/8/8/1Q6 w - - 0 1")
        self.assertEqual((game.result, game.termination), ("1/2-1/2", "stalemate"))

    def test_threefold_repetition(self):
        game, _ = self.play(SHUFFLE, SHUFFLE)
        self.assertEqual((game.result, game.termination), ("1/2-1/2", "threefold repetition"))
        self.assertEqual(len(game.moves), 8)  # the start position for the third time

    def test_fifty_move_rule(self):
        game, _ = self.play("d2d3", "", fen="8/8/8/4k3/8/8/3QK3/8 w - - 99 80")
        self.assertEqual((game.result, game.termination), ("1/2-1/2", "fifty-move rule"))

    def test_fifty_move_rule_yields_to_mate(self):
        game, _ = self.play("h1h8", "", fen="k7/8/1K6/8/8/8/8/7R w - - 99 80")
        self.assertEqual((game.result, game.termination), ("1-0", "checkmate"))

    def test_insufficient_material(self):
        game, _ = self.play("e2d2", "", fen="8/8/8/4k3/8/8/3rK3/8 w - - 0 1")
        self.assertEqual((game.result, game.termination), ("1/2-1/2", "insufficient material"))

    def test_opening_moves_are_played_by_the_harness(self):
        game, _ = self.play("x,x,g2g4", "x,x,x,d8h4", moves=["f2f3", "e7e5"])
        self.assertEqual((game.result, game.termination), ("0-1", "checkmate"))

    def test_illegal_move(self):
        game, _ = self.play(FOOLS_MATE + " illegal 2 g2g5", FOOLS_MATE)
        self.assertEqual(self.kinds(game), [("engine", "illegal")])
        self.assertEqual(game.result, "0-1")

    def test_null_move_where_moves_exist_is_illegal(self):
        game, _ = self.play(FOOLS_MATE, FOOLS_MATE + " nomove 1")
        self.assertEqual(self.kinds(game), [("peer", "illegal")])
        self.assertEqual(game.result, "1-0")

    def test_hang(self):
        game, restart = self.play(FOOLS_MATE, FOOLS_MATE + " hang 1", tc=(300, 0), grace=500)
        self.assertEqual(self.kinds(game), [("peer", "hang")])
        self.assertEqual(restart, {"peer"})
        self.assertEqual(game.result, "1-0")

    def test_crash(self):
        game, restart = self.play(FOOLS_MATE + " crash 2", FOOLS_MATE)
        self.assertEqual(self.kinds(game), [("engine", "crash")])
        self.assertIn("exit status 3", game.faults[0][2])
        self.assertEqual(restart, {"engine"})

    def test_time_forfeit(self):
        game, restart = self.play(FOOLS_MATE + " slow 2 600", FOOLS_MATE, tc=(400, 0), grace=2000)
        self.assertEqual(self.kinds(game), [("engine", "forfeit")])
        self.assertEqual(game.termination, "engine lost on time")
        self.assertEqual(restart, set())

    def test_increment_keeps_a_slow_mover_in_time(self):
        game, _ = self.play(FOOLS_MATE + " slow 2 300", FOOLS_MATE, tc=(200, 400))
        self.assertEqual(game.faults, [])

    def test_malformed_replies(self):
        game, _ = self.play(FOOLS_MATE + " badmove 0 e2", FOOLS_MATE)
        self.assertEqual(self.kinds(game), [("engine", "protocol")])
        self.assertEqual(game.result, "0-1")
        for fault in ("badinfo", "chatter"):
            game, _ = self.play(FOOLS_MATE + " %s 2" % fault, FOOLS_MATE)
            self.assertEqual(self.kinds(game), [("engine", "protocol")], fault)
            self.assertEqual(game.termination, "checkmate")


class TallyTest(unittest.TestCase):
    def test_results_are_counted_from_the_engine_side(self):
        games = []
        for white, result, faults in ((True, "1-0", []), (False, "1-0", []), (False, "0-1", []),
                                      (True, "1/2-1/2", []), (True, "0-1", [("engine", "hang", "")]),
                                      (False, "0-1", [("peer", "forfeit", "")])):
            g = match.Game(len(games), 3, white, (match.START_FEN, []))
            g.result, g.faults = result, faults
            games.append(g)
        row = match.tally(games)[3]
        self.assertEqual((row["wins"], row["draws"], row["losses"]), (3, 1, 2))
        self.assertEqual((row["hangs"], row["sf forfeits"], row["forfeits"]), (1, 1, 0))

    def test_report_gives_the_score_without_the_peer_losses_on_time(self):
        rung = ("elo", 1900)
        games = []
        # Two wins on the board, one draw, one loss, and two wins on stockfish's clock.
        for result, faults in (("1-0", []), ("1-0", []), ("1/2-1/2", []), ("0-1", []),
                               ("1-0", [("peer", "forfeit", "")]), ("1-0", [("peer", "forfeit", "")])):
            g = match.Game(len(games), rung, True, (match.START_FEN, []))
            g.result, g.faults = result, faults
            games.append(g)
        out = io.StringIO()
        match.report(games, [rung], out)
        text = out.getvalue()
        self.assertIn("6 games  +4    =1    -1     75.0%", text)
        after = text.split("the same without the 2 games stockfish lost on time:\n")[1]
        self.assertIn("4 games  +2    =1    -1     62.5%", after)
        self.assertRegex(after, r"rating: \d+ \+/- \d+ .* from 4 games")
        # Without such losses there is no second score.
        out = io.StringIO()
        match.report(games[:4], [rung], out)
        self.assertNotIn("the same without", out.getvalue())


def ladder(*rungs):
    """(opponent rating, score) pairs from (rating, wins, draws, losses) rows."""
    return [(elo, x) for elo, w, d, l in rungs for x in [1.0] * w + [0.5] * d + [0.0] * l]


class RatingTest(unittest.TestCase):
    def test_estimates(self):
        for rungs, rating in ((((1900, 5, 0, 5),), 1900),
                              (((1900, 0, 10, 0),), 1900),
                              (((1600, 76, 0, 24),), 1600 + 400 * math.log10(76 / 24)),   # about +200
                              (((1600, 57, 38, 5),), 1600 + 400 * math.log10(76 / 24)),
                              (((1600, 76, 0, 24), (2000, 24, 0, 76)), 1800),
                              (((1600, 3, 1, 0), (1900, 1, 2, 1), (2200, 0, 1, 3)), 1900)):
            self.assertAlmostEqual(match.elo_estimate(ladder(*rungs))[0], rating, delta=0.01, msg=rungs)

    def test_errors(self):
        # One rung: the score's error through the slope of the logistic curve.
        s = 0.76
        slope = 400 / math.log(10) / (s * (1 - s))
        _, error = match.elo_estimate(ladder((1600, 76, 0, 24)))
        self.assertAlmostEqual(error, slope * math.sqrt(s * (1 - s) / 100), delta=0.01)
        _, error4 = match.elo_estimate(ladder((1600, 304, 0, 96)))
        self.assertAlmostEqual(error4, error / 2, delta=0.01)
        # Draws in place of wins and losses narrow it.
        _, decisive = match.elo_estimate(ladder((1900, 50, 0, 50)))
        _, drawish = match.elo_estimate(ladder((1900, 25, 50, 25)))
        self.assertAlmostEqual(drawish / decisive, math.sqrt(0.5), delta=1e-6)

    def test_score_interval(self):
        self.assertEqual(match.score_interval([1.0, 0.5, 0.5, 0.0]), (0.5, 1.96 * math.sqrt(0.125 / 4)))
        self.assertEqual(match.score_interval([0.5] * 8), (0.5, 0.0))
        _, wide = match.score_interval([1.0, 0.0] * 10)
        _, narrow = match.score_interval([1.0, 0.0] * 40)
        self.assertAlmostEqual(narrow, wide / 2)

    def test_clean_sweeps_give_a_bound(self):
        lost, won = ladder((1600, 0, 0, 10)), ladder((1600, 10, 0, 0))
        self.assertIsNone(match.elo_estimate(lost))
        self.assertIsNone(match.elo_estimate(won))
        q = 0.05 ** 0.1  # each of 10 games lost with this chance
        self.assertAlmostEqual(match.elo_bound(lost), 1600 - 400 * math.log10(q / (1 - q)), delta=0.01)
        self.assertAlmostEqual(match.elo_bound(won), 1600 + 400 * math.log10(q / (1 - q)), delta=0.01)


class PeerOptionTest(unittest.TestCase):
    def test_rungs_must_be_within_the_peer_options(self):
        advertised = match.advertised_options(FAKE)
        for rung in (("elo", 1350), ("elo", 2850), ("skill", 0), ("skill", 20)):
            self.assertIsNone(match.check_options(advertised, match.peer_options(rung)), rung)
        for rung in (("elo", 1200), ("elo", 2900), ("skill", 21)):
            self.assertIsNotNone(match.check_options(advertised, match.peer_options(rung)), rung)
        self.assertIsNotNone(match.check_options(advertised, [("Contempt", 0)]))

    @unittest.skipUnless(shutil.which(STOCKFISH), "stockfish is needed as referee")
    def test_each_game_sets_its_rung_on_the_peer(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "peer.log")
            args = match.parse_args(["--engine", FAKE + " " + FOOLS_MATE, "--referee", STOCKFISH,
                                     "--peer", "env FAKE_ENGINE_LOG=%s %s %s" % (log, FAKE, FOOLS_MATE),
                                     "--games", "6", "--tc", "2", "--skill", "3", "--elo", "1600,1900"])
            games, rungs = match.run_match(args)
            with open(log) as f:
                sessions = f.read().split("uci\n")
        self.assertEqual([g.rung for g in games], [("skill", 3)] * 2 + [("elo", 1600)] * 2 + [("elo", 1900)] * 2)
        played = [[l for l in s.splitlines() if l.startswith("setoption")] for s in sessions if "\ngo " in s]
        self.assertEqual(played, [["setoption name Threads value 1", "setoption name Hash value 16"] + strength
                                  for strength in (["setoption name Skill Level value 3"],
                                                   ["setoption name UCI_LimitStrength value true",
                                                    "setoption name UCI_Elo value 1600"],
                                                   ["setoption name UCI_LimitStrength value true",
                                                    "setoption name UCI_Elo value 1900"])])
        out = io.StringIO()
        match.report(games, rungs, out)
        # Fool's mate each way: half the points on each UCI_Elo rung, midway between them.
        self.assertIn("rating: 1750 +/- ", out.getvalue())

    def test_out_of_range_rung_is_a_setup_error(self):
        args = match.parse_args(["--engine", FAKE, "--peer", FAKE, "--elo", "1600,1200"])
        with self.assertRaisesRegex(ValueError, "UCI_Elo 1200"):
            match.run_match(args)


if __name__ == "__main__":
    unittest.main()
