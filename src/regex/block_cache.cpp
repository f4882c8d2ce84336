// The block cache: each slot holds a free block or null. Taking swaps a
// non-null slot to null, returning swaps a null slot to the block; a slot is
// only ever changed by one successful compare-and-swap, so no block is handed
// out twice. The cache frees what it holds when the process exits.
#include "regex/block_cache.hpp"

#include <atomic>
#include <new>

namespace vorlix::re_detail_500 {
namespace {

class block_cache {
public:
  constexpr block_cache() noexcept = default;
  block_cache(const block_cache&) = delete;
  block_cache& operator=(const block_cache&) = delete;
  ~block_cache() {
    for (auto& slot : slots_) ::operator delete(slot.exchange(nullptr, std::memory_order_acquire));
  }

  void* take() {
    for (auto& slot : slots_) {
      void* block = slot.load(std::memory_order_relaxed);
      if (block != nullptr &&
          slot.compare_exchange_strong(block, nullptr, std::memory_order_acquire,
                                       std::memory_order_relaxed))
        return block;
    }
    return ::operator new(block_size);
  }

  void give_back(void* block) noexcept {
    for (auto& slot : slots_) {
      void* empty = nullptr;
      if (slot.load(std::memory_order_relaxed) == nullptr &&
          slot.compare_exchange_strong(empty, block, std::memory_order_release,
                                       std::memory_order_relaxed))
        return;
    }
    ::operator delete(block);
  }

  std::size_t count() const noexcept {
    std::size_t held = 0;
    for (const auto& slot : slots_) held += slot.load(std::memory_order_relaxed) != nullptr;
    return held;
  }

private:
  std::atomic<void*> slots_[block_cache_slots] = {};
};

// Constant-initialised, so a search made while other statics are being
// constructed still finds a usable (empty) cache.
block_cache cache;

}  // namespace

void* take_block() { return cache.take(); }
void return_block(void* block) noexcept { cache.give_back(block); }
std::size_t cached_block_count() noexcept { return cache.count(); }

}  // namespace vorlix::re_detail_500
