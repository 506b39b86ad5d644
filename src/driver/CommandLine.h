// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line modes beside the console protocol: perft, bench, version.

#include <ostream>
#include <string>
#include <vector>

namespace CommandLine {

// Counts the leaves of the move tree of fen (the start position when empty) to
// depth and prints "nodes <n> time <ms> ms nps <rate>". Returns the exit status.
int perft(int depth, const std::string& fen, std::ostream& out, std::ostream& err);

// Searches a fixed set of positions to a fixed depth from empty tables and prints
// one line per position and a total whose node count, at one thread, is the
// build's signature; with more threads the totals are summed over the searchers.
int bench(int depth, int threads, std::ostream& out);

}  // namespace CommandLine
