// Every text of a simple_graph, appended to blocks that never move: a text is
// found from its 40-bit offset (the block number in the high 16 bits, the place
// in the block in the low 24), so growing the pool copies nothing and wastes
// at most the unused end of the newest block. Blocks double from a small first
// one up to 1 MiB; a text that does not fit starts a new block, one larger
// than that a block of its own.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_TEXT_POOL_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_TEXT_POOL_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace vorlix::simple_graph_detail {

class text_pool {
public:
  static constexpr int place_bits = 24;
  static constexpr std::uint64_t place_mask = (std::uint64_t{1} << place_bits) - 1;

  text_pool() = default;
  text_pool(const text_pool& other);
  text_pool(text_pool&& other) noexcept { *this = std::move(other); }
  text_pool& operator=(text_pool&& other) noexcept;

  char* at(std::uint64_t offset) noexcept { return blocks[offset >> place_bits].bytes.get() + (offset & place_mask); }
  const char* at(std::uint64_t offset) const noexcept {
    return blocks[offset >> place_bits].bytes.get() + (offset & place_mask);
  }
  // The same place as at(offset), from the offset's block number and place in the block.
  const char* at(std::uint64_t block, std::uint32_t place) const noexcept {
    return blocks[block].bytes.get() + place;
  }
  // Copies `first` and then `second` as one piece into the pool and gives its offset.
  std::uint64_t append(const char* first, std::size_t first_size, const char* second,
                       std::size_t second_size) {
    const std::size_t size = first_size + second_size;
    if (static_cast<std::size_t>(limit - cursor) < size || blocks.empty()) start_block(size);
    const std::uint64_t offset = next_offset;
    if (first_size != 0) std::memcpy(cursor, first, first_size);
    if (second_size != 0) std::memcpy(cursor + first_size, second, second_size);
    cursor += size;
    next_offset += size;
    return offset;
  }
  // Room for this many bytes in the newest block, up to one full block.
  void reserve(std::size_t bytes);
  void clear() noexcept {
    blocks.clear();
    cursor = limit = nullptr;
    next_offset = 0;
  }

private:
  struct block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  void start_block(std::size_t at_least);
  std::size_t used_in_newest() const noexcept { return static_cast<std::size_t>(next_offset & place_mask); }

  std::vector<block> blocks;
  // Where the next text goes in the newest block, and that block's end.
  char* cursor = nullptr;
  char* limit = nullptr;
  std::uint64_t next_offset = 0;
};

}  // namespace vorlix::simple_graph_detail

#endif
