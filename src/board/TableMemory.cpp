#include "board/TableMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// From this size on a table is mapped: whole huge pages, zeroed by the system.
constexpr std::size_t MAP_FROM = std::size_t{2} << 20;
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

void TableMemory::Release::operator()(void* p) const {
    if (bytes != 0)
        munmap(p, bytes);
    else
        std::free(p);
}
