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
#include <memory>
#include <vector>

namespace vorlix::simple_graph_detail {

class text_pool {
public:
  static constexpr int place_bits = 24;
  static constexpr std::uint64_t place_mask = (std::uint64_t{1} << place_bits) - 1;

  text_pool() = default;
  text_pool(const text_pool& other);
  text_pool(text_pool&&) noexcept = default;
  text_pool& operator=(text_pool&&) noexcept = default;

  char* at(std::uint64_t offset) noexcept { return blocks[offset >> place_bits].bytes.get() + (offset & place_mask); }
  const char* at(std::uint64_t offset) const noexcept {
    return blocks[offset >> place_bits].bytes.get() + (offset & place_mask);
  }
  // Copies `size` bytes (from `first` and then `second`, one piece in the pool)
  // and gives their offset.
  std::uint64_t append(const char* first, std::size_t first_size, const char* second, std::size_t second_size);
  // Room for this many bytes in the newest block, up to one full block.
  void reserve(std::size_t bytes);
  void clear() noexcept { blocks.clear(); }

private:
  struct block {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
    std::size_t size = 0;
  };
  void start_block(std::size_t at_least);

  std::vector<block> blocks;
};

}  // namespace vorlix::simple_graph_detail

#endif
