// Replaces the global operator new and delete for the hardening tests. The
// size held is the allocator's usable size, so counting needs no header and
// memory from malloc stays compatible with free.
#include "hardening/heap_accounting.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations_until_failure{-1};
std::atomic<long long> made{0};
std::atomic<long long> held{0};
std::atomic<long long> highest{0};

void raise_highest(long long now) {
  long long seen = highest.load(std::memory_order_relaxed);
  while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}
}  // namespace

// The replacements pair malloc with free themselves; the compiler sees only
// the inlined halves and would warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  long left = allocations_until_failure.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) throw std::bad_alloc();
    if (allocations_until_failure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) break;
  }
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  made.fetch_add(1, std::memory_order_relaxed);
  const auto usable = static_cast<long long>(malloc_usable_size(memory));
  raise_highest(held.fetch_add(usable, std::memory_order_relaxed) + usable);
  return memory;
}

void operator delete(void* memory) noexcept {
  if (memory == nullptr) return;
  held.fetch_sub(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace vorlix_test::heap {

void fail_after(long allocations) { allocations_until_failure.store(allocations, std::memory_order_relaxed); }

long long live_bytes() { return held.load(std::memory_order_relaxed); }

long long allocation_count() { return made.load(std::memory_order_relaxed); }

peak_scope::peak_scope() : base(held.load(std::memory_order_relaxed)) {
  highest.store(base, std::memory_order_relaxed);
}

long long peak_scope::bytes() const { return highest.load(std::memory_order_relaxed) - base; }

}  // namespace vorlix_test::heap
