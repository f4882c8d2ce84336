// The record arena's slow paths: taking a heap block when the current one is
// full, and releasing the chain of blocks back to the inline area. Each heap
// block starts (at its first 8-aligned address) with the previous block_begin.
// Each block is twice the size of the one before, up to a cap, so a large
// document takes few of them and never holds much more than twice what it
// uses; from 2 MiB on, blocks are whole huge pages and ask for huge pages,
// since touching fresh memory a small page at a time costs more than parsing.
#include "property_tree/detail/inplace_xml.hpp"
#include "property_tree/detail/huge_pages.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vorlix::property_tree::detail::inplace_xml {

namespace {
constexpr std::size_t block_payload = 65536;
// Room for the header (the previous block and this one's size) and for up to
// 7 alignment bytes before it and before the payload.
constexpr std::size_t block_overhead = 30;
constexpr std::size_t huge_page = huge_page_bytes;
constexpr std::size_t largest_block = std::size_t(32) << 20;
// A request this much under a whole number of huge pages leaves room for the
// allocator's own header, so that a mapping of whole huge pages can serve it.
constexpr std::size_t allocator_header = 32;

char* aligned(char* block) noexcept {
  return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(block) + 7) & ~std::uintptr_t(7));
}

// The size of the block after one of `current` bytes.
std::size_t next_block_bytes(std::size_t current) noexcept {
  const std::size_t doubled = std::min(2 * current, largest_block);
  if (doubled < huge_page / 2) return doubled;
  return (doubled + huge_page - 1) / huge_page * huge_page - allocator_header;
}

}  // namespace

}  // namespace vorlix::property_tree::detail::inplace_xml

namespace vorlix::property_tree::detail {

void advise_huge_pages(char* block, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
  ::madvise(reinterpret_cast<void*>(begin), reinterpret_cast<std::uintptr_t>(block) + bytes - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}
}  // namespace vorlix::property_tree::detail

namespace vorlix::property_tree::detail::inplace_xml {

void* node_pool::allocate_in_new_block(std::size_t size) {
  if (size > SIZE_MAX - block_payload - block_overhead) throw std::bad_alloc();
  char* block;
  std::size_t bytes;
  if (spare_blocks != nullptr && size + block_overhead <= block_bytes(spare_blocks)) {
    block = spare_blocks;
    bytes = block_bytes(block);
    spare_blocks = previous_block(block);
  } else {
    const std::size_t planned = next_block_bytes(static_cast<std::size_t>(block_end - block_begin));
    bytes = std::max({planned, block_payload + block_overhead, size + block_overhead});
    block = static_cast<char*>(::operator new(bytes));
    if (bytes >= huge_page - allocator_header) advise_huge_pages(block, bytes);
  }
  char** const header = reinterpret_cast<char**>(aligned(block));
  header[0] = block_begin;
  header[1] = reinterpret_cast<char*>(bytes);
  block_begin = block;
  block_end = block + bytes;
  next_free = reinterpret_cast<char*>(header + 2);
  void* const record = next_free;
  next_free += align8(size);
  return record;
}

char* node_pool::previous_block(char* block) noexcept { return reinterpret_cast<char**>(aligned(block))[0]; }

std::size_t node_pool::block_bytes(char* block) noexcept {
  return reinterpret_cast<std::size_t>(reinterpret_cast<char**>(aligned(block))[1]);
}

void node_pool::clear() noexcept {
  rewind();
  while (spare_blocks != nullptr) {
    char* const previous = previous_block(spare_blocks);
    ::operator delete(spare_blocks);
    spare_blocks = previous;
  }
}

// The chain runs from the newest (largest) block down; pushed in that order,
// the smallest spare comes first again, as the blocks were first taken.
void node_pool::rewind() noexcept {
  while (block_begin != inline_area) {
    char* const previous = previous_block(block_begin);
    reinterpret_cast<char**>(aligned(block_begin))[0] = spare_blocks;
    spare_blocks = block_begin;
    block_begin = previous;
  }
  block_begin = next_free = inline_area;
  block_end = inline_area + inline_size;
}

}  // namespace vorlix::property_tree::detail::inplace_xml
