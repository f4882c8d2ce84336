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
  for (const block& source : other.blocks) {
    block copy;
    copy.bytes = std::make_unique<char[]>(source.size);
    std::memcpy(copy.bytes.get(), source.bytes.get(), source.used);
    copy.used = source.used;
    copy.size = source.size;
    blocks.push_back(std::move(copy));
  }
}

void text_pool::start_block(std::size_t at_least) {
  if (blocks.size() == max_blocks) throw std::length_error("simple_graph: more than 1 TiB of text");
  const std::size_t next = blocks.empty() ? first_block_size : std::min(2 * blocks.back().size, usual_block_size);
  block fresh;
  fresh.size = std::max(next, at_least);
  fresh.bytes = std::make_unique<char[]>(fresh.size);
  blocks.reserve(blocks.size() + 1);
  blocks.push_back(std::move(fresh));
}

std::uint64_t text_pool::append(const char* first, std::size_t first_size, const char* second,
                                std::size_t second_size) {
  const std::size_t size = first_size + second_size;
  if (blocks.empty() || blocks.back().size - blocks.back().used < size) start_block(size);
  block& target = blocks.back();
  const std::uint64_t offset = (static_cast<std::uint64_t>(blocks.size() - 1) << place_bits) | target.used;
  if (first_size != 0) std::memcpy(target.bytes.get() + target.used, first, first_size);
  if (second_size != 0) std::memcpy(target.bytes.get() + target.used + first_size, second, second_size);
  target.used += size;
  return offset;
}

void text_pool::reserve(std::size_t bytes) {
  bytes = std::min(bytes, largest_block_size);
  if (blocks.empty() || blocks.back().size - blocks.back().used < bytes) start_block(bytes);
}

}  // namespace vorlix::simple_graph_detail
