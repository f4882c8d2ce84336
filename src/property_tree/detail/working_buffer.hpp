// The XML reader's working buffer: every byte of a stream buffer, then one zero
// byte. While the bytes are copied in, the offsets of their line feeds are
// recorded, so that the line of any position can be told after the parse has
// rewritten the buffer, at no cost to the parse itself.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_WORKING_BUFFER_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_WORKING_BUFFER_HPP

#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <vector>

namespace vorlix::property_tree::detail {

class working_buffer {
public:
  // Reads from `source` up to its end of input; sets no stream state. An
  // exception from the stream buffer passes through.
  void fill(std::streambuf& source);

  char* data() noexcept { return bytes.get(); }
  std::size_t size() const noexcept { return length; }  // without the terminator

  // 1 + the number of line feeds the input had before `position`, a pointer
  // into data() up to and including the terminator.
  std::uint64_t line_of(const char* position) const noexcept;
  // 1 + the number of bytes between the line feed before `position` (or the
  // start) and `position`: its column, counted in bytes.
  std::uint64_t column_of(const char* position) const noexcept;

private:
  static constexpr unsigned page_bits = 16;

  void reserve(std::size_t wanted);
  void record_line_feeds(std::size_t from, std::size_t count);

  std::unique_ptr<char[]> bytes;
  std::size_t length = 0;
  std::size_t capacity = 0;
  // Line feeds by 64 KiB page: the low 16 bits of each offset, in order, and
  // for each page the number of line feeds before it (one entry past the last).
  std::vector<std::uint16_t> line_feed_low;
  std::vector<std::size_t> line_feeds_before_page;
};

}  // namespace vorlix::property_tree::detail

#endif
