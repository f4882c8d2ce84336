// Copies a stream buffer into one zero-terminated block in 64 KiB steps and
// indexes the line feeds of each step while it is still in cache. The size the
// stream buffer announces is taken as a first capacity; if more comes, the
// block grows by what is announced as left, or doubles.
#include "property_tree/detail/working_buffer.hpp"

#include "property_tree/detail/huge_pages.hpp"

#include <algorithm>
#include <cstring>

namespace vorlix::property_tree::detail {

namespace {
constexpr std::size_t step = std::size_t(1) << 16;
}

void working_buffer::reserve(std::size_t wanted) {
  if (wanted <= capacity) return;
  std::unique_ptr<char[]> grown(new char[wanted]);
  if (wanted >= huge_page_bytes) advise_huge_pages(grown.get(), wanted);
  if (length != 0) std::memcpy(grown.get(), bytes.get(), length);
  bytes = std::move(grown);
  capacity = wanted;
}

void working_buffer::fill(std::streambuf& source) {
  using traits = std::streambuf::traits_type;
  length = 0;
  line_feed_low.clear();
  line_feeds_before_page.clear();
  // The announced size is only a hint: a stream buffer may overstate it, so
  // at most 64 MiB is reserved up front and the rest grows as bytes arrive.
  const std::streamsize announced = source.in_avail();
  constexpr std::size_t largest_first_reserve = std::size_t{64} << 20;
  const std::size_t hinted = announced > 0 ? static_cast<std::size_t>(announced) + 1 : 0;
  reserve(std::clamp<std::size_t>(hinted, 4096, largest_first_reserve));
  for (;;) {
    if (length + 1 == capacity) {
      if (traits::eq_int_type(source.sgetc(), traits::eof())) break;
      // Room for what the stream buffer announces is left, but growing by half
      // at least (so growth stays geometric) and by double at most: the block
      // held through the parse then has little slack.
      const std::streamsize left = source.in_avail();
      const std::size_t more = left > 0 ? static_cast<std::size_t>(left) : capacity;
      reserve(capacity + std::clamp(more, capacity / 2, capacity));
    }
    const std::size_t room = std::min(capacity - 1 - length, step);
    const std::streamsize got = source.sgetn(bytes.get() + length, static_cast<std::streamsize>(room));
    if (got <= 0) break;
    record_line_feeds(length, static_cast<std::size_t>(got));
    length += static_cast<std::size_t>(got);
  }
  bytes[length] = 0;
  const std::size_t pages = (length >> page_bits) + 2;
  line_feeds_before_page.resize(std::max(pages, line_feeds_before_page.size()), line_feed_low.size());
}

void working_buffer::record_line_feeds(std::size_t from, std::size_t count) {
  const char* const base = bytes.get();
  const char* at = base + from;
  const char* const end = at + count;
  while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))) {
    const std::size_t offset = static_cast<std::size_t>(at - base);
    const std::size_t page = offset >> page_bits;
    while (line_feeds_before_page.size() <= page) line_feeds_before_page.push_back(line_feed_low.size());
    line_feed_low.push_back(static_cast<std::uint16_t>(offset));
    ++at;
  }
}

std::uint64_t working_buffer::line_of(const char* position) const noexcept {
  const std::size_t offset = static_cast<std::size_t>(position - bytes.get());
  const std::size_t page = offset >> page_bits;
  const auto first = line_feed_low.begin() + static_cast<std::ptrdiff_t>(line_feeds_before_page[page]);
  const auto last = line_feed_low.begin() + static_cast<std::ptrdiff_t>(line_feeds_before_page[page + 1]);
  const auto before = std::lower_bound(first, last, static_cast<std::uint16_t>(offset));
  return 1 + line_feeds_before_page[page] + static_cast<std::uint64_t>(before - first);
}

std::uint64_t working_buffer::column_of(const char* position) const noexcept {
  const std::size_t offset = static_cast<std::size_t>(position - bytes.get());
  const std::uint64_t feeds_before = line_of(position) - 1;
  if (feeds_before == 0) return offset + 1;
  // The page holding the line feed just before: the last one whose count of
  // earlier line feeds is at most that feed's number.
  const std::size_t feed = static_cast<std::size_t>(feeds_before - 1);
  const auto page = std::upper_bound(line_feeds_before_page.begin(), line_feeds_before_page.end(), feed) -
                    line_feeds_before_page.begin() - 1;
  const std::size_t feed_offset = (static_cast<std::size_t>(page) << page_bits) | line_feed_low[feed];
  return offset - feed_offset;
}

}  // namespace vorlix::property_tree::detail
