// What every fuzz target asserts besides "no crash": its own invariants
// (check), and a heap bound: a call may hold at most `per_byte` bytes for
// each input byte plus a fixed allowance, counted through the sanitizer's
// allocation hooks, or the fuzzer stops with the input that broke it.
// Included once per target: it defines the target's LLVMFuzzerInitialize.
#ifndef VORLIX_FUZZ_TARGET_CHECKS_HPP
#define VORLIX_FUZZ_TARGET_CHECKS_HPP

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace vorlix_fuzz {

inline void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline std::atomic<long long> live_bytes{0};
inline std::atomic<long long> peak_bytes{0};

inline void on_allocation(const volatile void*, std::size_t size) {
  const long long now = live_bytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) +
                        static_cast<long long>(size);
  long long peak = peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

inline void on_release(const volatile void* pointer) {
  if (pointer == nullptr) return;
  const auto size = static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
  live_bytes.fetch_sub(size, std::memory_order_relaxed);
}


// Counts from zero for one call; what was allocated before it and freed in it
// only lowers the count.
class heap_peak {
public:
  heap_peak() {
    live_bytes.store(0, std::memory_order_relaxed);
    peak_bytes.store(0, std::memory_order_relaxed);
  }
  long long bytes() const { return peak_bytes.load(std::memory_order_relaxed); }

  void require_at_most(std::size_t input_size, long long per_byte, long long allowance,
                       const char* what) const {
    const long long limit = per_byte * static_cast<long long>(input_size) + allowance;
    if (bytes() <= limit) return;
    std::fprintf(stderr, "%s held %lld heap bytes for %zu input bytes (limit %lld)\n", what, bytes(),
                 input_size, limit);
    std::abort();
  }
};

}  // namespace vorlix_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(vorlix_fuzz::on_allocation, vorlix_fuzz::on_release);
  return 0;
}

#endif
