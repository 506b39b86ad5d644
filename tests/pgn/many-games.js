// A file of many games, as a tournament or a download of one's games is, for
// measuring how fast the window opens such a file (the games themselves are
// not kept in the repository):
//
//   node tests/pgn/many-games.js COUNT SEED > games.pgn
//
// Each game opens with a line of the opening book (data/openings), so that the
// games have names to find, then goes on with moves chosen at random (captures
// and pawn moves preferred, so that games end) for 40 to 160 plies. Every
// game has the seven tags; half have ECO and Opening tags, as downloads from
// game servers do; some have comments, glyphs, a variation or clocks, as
// annotated games and online games do. chess.js writes them: the file is not
// in the window's own dialect. The same COUNT and SEED give the same file.
'use strict';
const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');

function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function book() {
  const dir = path.join(__dirname, '..', '..', 'data', 'openings');
  const lines = [];
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.tsv')).sort()) {
    for (const row of fs.readFileSync(path.join(dir, file), 'utf8').split('\n').slice(1)) {
      const [eco, name, pgn] = row.split('\t');
      if (pgn) lines.push({ eco, name, moves: pgn.split(' ').filter((w) => !/^\d+\.$/.test(w)) });
    }
  }
  return lines;
}

const PLAYERS = ['Abel, Ruth', 'Brandt, Jonas', 'Castell, Mira', 'Dahl, Otto', 'Ekberg, Lena', 'Fenn, Tomas',
                 'Gruber, Anna', 'Holm, Petr', 'Ibsen, Kari', 'Jurak, Mateo', 'Kovac, Ida', 'Lind, Paul'];
const EVENTS = ['Spring Open', 'Club Championship', 'Rapid Cup', 'Online Blitz Arena', 'Team League'];

function game(chess, next, opening) {
  const pick = (list) => list[Math.floor(next() * list.length)];
  for (const san of opening.moves) chess.move(san);
  const length = 40 + Math.floor(next() * 120);
  const clocked = next() < 0.2;
  const annotated = !clocked && next() < 0.2;
  let seconds = 300;
  // Threefold repetition is not looked for: chess.js replays the game for it
  // at every move. The fifty-move rule and bare kings end a game.
  for (let ply = opening.moves.length; ply < length; ++ply) {
    // chess.js's own move list and move, which skip working out each move's
    // notation and positions (chess.js 1.4, pinned in package-lock.json): the
    // public ones cost a millisecond a move.
    const moves = chess._moves();
    if (!moves.length || chess.isInsufficientMaterial() || chess.fen().split(' ')[4] >= 100) break;
    const captures = moves.filter((m) => m.captured);
    const pawns = moves.filter((m) => m.piece === 'p');
    const r = next();
    chess._makeMove(captures.length && r < 0.4 ? pick(captures) : pawns.length && r < 0.6 ? pick(pawns) : pick(moves));
    chess._incPositionCount();
    if (clocked) {
      seconds = Math.max(1, seconds - Math.floor(next() * 8));
      const m = Math.floor(seconds / 60), s = seconds % 60;
      chess.setComment(`[%clk 0:${String(m).padStart(2, '0')}:${String(s).padStart(2, '0')}]`);
    } else if (annotated && next() < 0.05) {
      chess.setComment(pick(['an idea worth a look', 'the critical moment', 'better was to keep the bishop']));
    }
  }
  return { clocked, annotated };
}

function main(count, seed) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const lines = book();
  const out = [];
  for (let g = 1; g <= count; ++g) {
    const chess = new Chess();
    const opening = pick(lines);
    const { clocked, annotated } = game(chess, next, opening);
    const white = pick(PLAYERS);
    let black = pick(PLAYERS);
    if (black === white) black = PLAYERS[(PLAYERS.indexOf(white) + 1) % PLAYERS.length];
    let result = chess.isCheckmate() ? (chess.turn() === 'w' ? '0-1' : '1-0')
               : chess.isStalemate() || chess.isInsufficientMaterial() ? '1/2-1/2'
               : pick(['1-0', '0-1', '1/2-1/2', '*']);
    const month = 1 + Math.floor(next() * 12), day = 1 + Math.floor(next() * 28);
    chess.setHeader('Event', pick(EVENTS));
    chess.setHeader('Site', 'Tavrin test town');
    chess.setHeader('Date', `2024.${String(month).padStart(2, '0')}.${String(day).padStart(2, '0')}`);
    chess.setHeader('Round', String(1 + (g % 9)));
    chess.setHeader('White', white);
    chess.setHeader('Black', black);
    chess.setHeader('Result', result);
    if (g % 2 === 0) {
      chess.setHeader('ECO', opening.eco);
      chess.setHeader('Opening', opening.name);
    }
    // chess.js runs a move number into the move before it when it wraps lines
    // after a comment: games with comments stand on one line.
    let pgn = chess.pgn({ maxWidth: clocked || annotated ? 0 : 79 });
    // chess.js writes the result of a game it did not see end as "*": the tag's is the one wanted.
    pgn = pgn.replace(/ \*$/, ` ${result}`);
    if (annotated) {
      // A glyph on White's second move, and another move there as a variation.
      const history = chess.history();
      const before = new Chess();
      before.move(history[0]);
      before.move(history[1]);
      const other = before.moves().find((m) => m !== history[2]);
      const played = history[2].replace(/[+]/g, '\\+');
      pgn = pgn.replace(new RegExp(`(\\b2\\.\\s+${played})`), `$1 $6 (2. ${other})`);
    }
    out.push(pgn);
  }
  process.stdout.write(out.join('\n\n') + '\n');
}

const [count, seed] = process.argv.slice(2).map(Number);
if (!(count > 0) || Number.isNaN(seed)) {
  console.error('usage: node tests/pgn/many-games.js COUNT SEED > games.pgn');
  process.exit(1);
}
main(count, seed);
