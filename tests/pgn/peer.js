// The other side of the PGN tests: chess.js, an independent reader and writer.
//
//   node peer.js read DIR               loads every DIR/*.pgn with chess.js and
//                                       compares the final position with DIR/*.fen,
//                                       and where DIR/*.clk is beside it, the
//                                       TimeControl tag (its first line) and the
//                                       comments on the moves (one a line)
//   node peer.js write DIR COUNT SEED   writes COUNT random games as DIR/game-N.pgn
//                                       with their final positions in DIR/game-N.fen
//
// Exits 1 on the first game that does not agree, naming it.
'use strict';
const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');

const SEVEN_TAGS = ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'];

function fail(message) {
  console.error(message);
  process.exit(1);
}

function read(dir) {
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.pgn')).sort();
  for (const file of files) {
    const text = fs.readFileSync(path.join(dir, file), 'utf8');
    const expected = fs.readFileSync(path.join(dir, file.replace(/\.pgn$/, '.fen')), 'utf8').trim();
    const chess = new Chess();
    try {
      chess.loadPgn(text, { strict: true });
    } catch (e) {
      fail(`${file}: chess.js cannot read it: ${e.message}\n${text}`);
    }
    if (chess.fen() !== expected) fail(`${file}: chess.js reaches ${chess.fen()}, expected ${expected}\n${text}`);
    const headers = chess.getHeaders();
    for (const tag of SEVEN_TAGS) {
      if (!(tag in headers)) fail(`${file}: no ${tag} tag\n${text}`);
    }
    const clocks = path.join(dir, file.replace(/\.pgn$/, '.clk'));
    if (fs.existsSync(clocks)) {
      const [timeControl, ...comments] = fs.readFileSync(clocks, 'utf8').trim().split('\n');
      if (headers.TimeControl !== timeControl) fail(`${file}: TimeControl ${headers.TimeControl}, expected ${timeControl}`);
      const read = chess.getComments().map((c) => c.comment);
      if (read.join('\n') !== comments.join('\n')) fail(`${file}: chess.js reads the comments\n${read.join('\n')}\nexpected\n${comments.join('\n')}`);
    }
  }
  console.log(`chess.js read ${files.length} games`);
}

// A small seeded generator, so that a failing game can be made again.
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

const SET_UPS = [
  '7k/P7/8/8/8/8/8/4K2R b K - 3 30',
  'r3k2r/pPpp1ppp/8/3Pp3/8/8/PPP2PPP/R3K2R w KQkq e6 0 12',
  '4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - - 0 50',
];

function write(dir, count, seed) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  fs.mkdirSync(dir, { recursive: true });
  for (let g = 0; g < count; ++g) {
    const setUp = g % 4 === 3 ? SET_UPS[g % SET_UPS.length] : null;
    // chess.js runs a move number into the move before it when it wraps lines
    // after a comment, so a game has either comments or wrapped lines.
    const wrapped = g % 2 === 1;
    const chess = setUp ? new Chess(setUp) : new Chess();
    // Castling, en passant and promotions are played whenever they can be, and
    // pawns are pushed often, so that every game has some.
    for (let ply = 0; ply < 240; ++ply) {
      // Plain moves: the verbose list writes two FENs for every move, and costs
      // far more than the game. A pawn capture onto an empty square is en passant.
      const moves = chess.moves();
      if (!moves.length || chess.isInsufficientMaterial() || chess.isThreefoldRepetition()) break;
      if (chess.fen().split(' ')[4] >= 100) break;
      const special = moves.filter((m) => /=|O-O|^[a-h]x/.test(m) && (!/^[a-h]x/.test(m) || /=/.test(m) ||
                                                                     !chess.get(m.slice(2, 4))));
      const pawns = moves.filter((m) => /^[a-h]/.test(m));
      const r = next();
      chess.move(special.length && r < 0.8 ? pick(special) : pawns.length && r < 0.5 ? pick(pawns) : pick(moves));
      if (!wrapped && next() < 0.05) chess.setComment(pick(['a comment', 'with (parentheses) inside', 'last; line']));
    }
    chess.setHeader('Event', `peer game ${g}`);
    const pgn = chess.pgn({ maxWidth: wrapped ? 72 : 0, newline: g % 5 === 0 ? '\r\n' : '\n' });
    fs.writeFileSync(path.join(dir, `game-${g}.pgn`), pgn + '\n');
    fs.writeFileSync(path.join(dir, `game-${g}.fen`), chess.fen() + '\n');
  }
  console.log(`chess.js wrote ${count} games`);
}

const [mode, dir, count, seed] = process.argv.slice(2);
if (mode === 'read' && dir) read(dir);
else if (mode === 'write' && dir && count && seed) write(dir, Number(count), Number(seed));
else fail('usage: node peer.js read DIR | write DIR COUNT SEED');
