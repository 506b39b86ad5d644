#include "board/TableMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {
// From this size on a table is mapped: whole huge pages, zeroed by the system.
constexpr std::size_t MAP_FROM = std::size_t{2} << 20;
// Below this a table is zeroed on the calling thread alone.
constexpr std::size_t SHARED_ZEROING_FROM = std::size_t{64} << 20;
}  // namespace

TableMemory::Block TableMemory::allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes >= MAP_FROM) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, bytes, MADV_HUGEPAGE);  // a hint: refused, the table still works
#endif
        return Block(p, Release{bytes});
    }
    const std::size_t rounded = (bytes + CACHE_LINE - 1) / CACHE_LINE * CACHE_LINE;
    void* p = std::aligned_alloc(CACHE_LINE, rounded);
    if (p == nullptr) throw std::bad_alloc();
    std::memset(p, 0, rounded);
    return Block(p, Release{0});
}

void TableMemory::zero(void* p, std::size_t bytes, int threads) {
    const std::size_t parts = bytes < SHARED_ZEROING_FROM ? 1 : static_cast<std::size_t>(std::max(threads, 1));
    // Whole cache lines a part, so that no two threads write one line.
    const std::size_t part = (bytes / parts + CACHE_LINE - 1) / CACHE_LINE * CACHE_LINE;
    char* const base = static_cast<char*>(p);
    auto zeroPart = [&](std::size_t i) {
        const std::size_t from = std::min(bytes, i * part), to = std::min(bytes, from + part);
        std::memset(base + from, 0, to - from);
    };
    std::vector<std::thread> helpers;
    try {
        for (std::size_t i = 1; i < parts; ++i) helpers.emplace_back(zeroPart, i);
    } catch (...) {
        // Threads that cannot be had: what they would have zeroed is zeroed here.
        for (std::size_t i = helpers.size() + 1; i < parts; ++i) zeroPart(i);
    }
    zeroPart(0);
    for (std::thread& t : helpers) t.join();
}

void TableMemory::Release::operator()(void* p) const {
    if (bytes != 0)
        munmap(p, bytes);
    else
        std::free(p);
}
