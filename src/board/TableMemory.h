// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the large hash tables: zeroed, aligned to the cache line (so that
// a bucket of a power-of-two size never straddles two lines), and for tables of
// a few megabytes and more mapped in huge pages where the system grants them,
// which spares the page walks of random probes. Mapped memory is zeroed lazily:
// a large table costs nothing until it is written.

#include <cstddef>
#include <memory>

namespace TableMemory {

constexpr std::size_t CACHE_LINE = 64;

struct Release {
    std::size_t bytes = 0;
    void operator()(void* p) const;
};
using Block = std::unique_ptr<void, Release>;

// bytes of zeroed memory; throws std::bad_alloc when it cannot be had.
Block allocate(std::size_t bytes);

// Zeroes bytes at p, split over threads threads when it is large. The first
// write of mapped memory costs the system a page fault each page, a cost that
// several threads share far better than one.
void zero(void* p, std::size_t bytes, int threads);

// Asks for the cache line holding p to be brought in, without waiting for it.
inline void prefetch(const void* p) { __builtin_prefetch(p); }

}  // namespace TableMemory
