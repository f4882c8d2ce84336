// Blocks for the text pool: the first small, so that a small graph stays
// small, each next one twice the last up to 1 MiB, so that what the newest
// block leaves unused stays under 1 MiB and a big graph is one allocation per
// MiB of text. A reservation (the DOT reader's text size) may make one block
// of up to 16 MiB, the most a 24-bit place addresses.
#include "simple_graph/text_pool.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vorlix::simple_graph_detail {

namespace {

constexpr std::size_t first_block_size = 4 << 10;
constexpr std::size_t usual_block_size = 1 << 20;
constexpr std::size_t largest_block_size = std::size_t{1} << text_pool::place_bits;
constexpr std::size_t max_blocks = std::size_t{1} << 16;

}  // namespace

text_pool::text_pool(const text_pool& other) {
  blocks.reserve(other.blocks.size());
  for (std::size_t index = 0; index < other.blocks.size(); ++index) {
    const block& source = other.blocks[index];
    const bool newest = index + 1 == other.blocks.size();
    block copy;
    copy.bytes.reset(new char[source.size]);
    // Full blocks may end in a gap that was never written: copy what was used.
    std::memcpy(copy.bytes.get(), source.bytes.get(), newest ? other.used_in_newest() : source.size);
    copy.size = source.size;
    blocks.push_back(std::move(copy));
  }
  next_offset = other.next_offset;
  if (!blocks.empty()) {
    cursor = blocks.back().bytes.get() + used_in_newest();
    limit = blocks.back().bytes.get() + blocks.back().size;
  }
}

text_pool& text_pool::operator=(text_pool&& other) noexcept {
  blocks = std::move(other.blocks);
  cursor = other.cursor;
  limit = other.limit;
  next_offset = other.next_offset;
  other.clear();
  return *this;
}

void text_pool::start_block(std::size_t at_least) {
  if (blocks.size() == max_blocks) throw std::length_error("simple_graph: more than 1 TiB of text");
  const std::size_t next = blocks.empty() ? first_block_size : std::min(2 * blocks.back().size, usual_block_size);
  block fresh;
  fresh.size = std::max(next, at_least);
  // Not zeroed: a page is first touched when a text is written to it.
  fresh.bytes.reset(new char[fresh.size]);
  blocks.reserve(blocks.size() + 1);
  blocks.push_back(std::move(fresh));
  cursor = blocks.back().bytes.get();
  limit = cursor + blocks.back().size;
  next_offset = static_cast<std::uint64_t>(blocks.size() - 1) << place_bits;
}

void text_pool::reserve(std::size_t bytes) {
  bytes = std::min(bytes, largest_block_size);
  if (static_cast<std::size_t>(limit - cursor) < bytes || blocks.empty()) start_block(bytes);
}

}  // namespace vorlix::simple_graph_detail
