// The record arena's slow paths: taking a heap block when the current one is
// full, and releasing the chain of blocks back to the inline area. Each heap
// block starts (at its first 8-aligned address) with the previous block_begin.
#include "property_tree/detail/inplace_xml.hpp"

#include <algorithm>

namespace vorlix::property_tree::detail::inplace_xml {

namespace {
constexpr std::size_t block_payload = 65536;
// Room for the header and for up to 7 alignment bytes before it and before the payload.
constexpr std::size_t block_overhead = 22;

char* aligned(char* block) noexcept {
  return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(block) + 7) & ~std::uintptr_t(7));
}
}  // namespace

void* node_pool::allocate_in_new_block(std::size_t size) {
  const std::size_t payload = std::max(block_payload, size);
  char* const block = static_cast<char*>(::operator new(payload + block_overhead));
  char* const header = aligned(block);
  *reinterpret_cast<char**>(header) = block_begin;
  block_begin = block;
  block_end = block + payload + block_overhead;
  next_free = header + sizeof(char*);
  void* const record = next_free;
  next_free += size;
  return record;
}

void node_pool::clear() noexcept {
  while (block_begin != inline_area) {
    char* const previous = *reinterpret_cast<char**>(aligned(block_begin));
    ::operator delete(block_begin);
    block_begin = previous;
  }
  block_begin = next_free = inline_area;
  block_end = inline_area + inline_size;
}

}  // namespace vorlix::property_tree::detail::inplace_xml
