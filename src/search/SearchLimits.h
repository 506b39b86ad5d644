// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The limits a search is started with when only one of time and depth bounds
// it, and the size of the transposition table in megabytes.

namespace SearchLimits {

// The time in ms of a search bounded by depth alone: far beyond any search.
constexpr int NO_TIME_LIMIT = 9999999;
// The depth of a search bounded by time alone: deeper than any search reaches.
constexpr int NO_DEPTH_LIMIT = 49;

// A bucket of the transposition table is 8 words of 4 bytes: 32768 to the megabyte.
constexpr int BUCKETS_PER_MEGABYTE = 32768;
// The largest table the "Hash" option takes: its bucket count still fits an int.
constexpr int MAX_HASH_MEGABYTES = 65535;

// The bucket count of a table of mb megabytes, for mb in 0..MAX_HASH_MEGABYTES.
constexpr int hashBucketsForMegabytes(int mb) { return mb * BUCKETS_PER_MEGABYTE; }
// The whole megabytes a table of buckets buckets takes.
constexpr int megabytesForHashBuckets(int buckets) { return buckets / BUCKETS_PER_MEGABYTE; }

}  // namespace SearchLimits
