// The process-wide cache of free 4096-byte blocks for the matcher's backtrack
// stack: 16 slots exchanged with compare-and-swap, never a lock. A block taken
// from the cache belongs to the taker alone until it is returned.
#ifndef VORLIX_SRC_REGEX_BLOCK_CACHE_HPP
#define VORLIX_SRC_REGEX_BLOCK_CACHE_HPP

#include <cstddef>

namespace vorlix::re_detail_500 {

constexpr std::size_t block_size = 4096;
constexpr std::size_t block_cache_slots = 16;

// A free block from the cache, or a newly allocated one when every slot is empty.
void* take_block();
// Keeps the block in the first empty slot, or frees it when all slots are full.
void return_block(void* block) noexcept;
// Blocks held by the cache now (for tests).
std::size_t cached_block_count() noexcept;

}  // namespace vorlix::re_detail_500

#endif
