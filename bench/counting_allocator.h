// Counts the heap allocations a benchmark makes while `counting` is set, by
// replacing the global new and delete. The replacement is a definition of the
// whole program's operator new, so only one file of a benchmark program includes
// this header.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> allocations{0};
bool counting = false;

}  // namespace

// The replacement pairs new and delete with malloc and free; g++ cannot see that
// the pair belongs together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
