// The head is taken in one block of the detection window's size; the rest
// passes in chunks of 64 KiB.
#include "graph_file/input_head.hpp"

#include "graph_file/format_detection.hpp"

#include <algorithm>
#include <cstring>

namespace vorlix::graph_file_detail {

namespace {
constexpr std::size_t chunk_size = std::size_t{64} << 10;
}  // namespace

// The get area points into the member, since the parameter has been moved from; rest is held by
// reference and must outlive this buffer.
prefixed_buffer::prefixed_buffer(std::string prefix, std::streambuf& rest)
    : prefix(std::move(prefix)), rest(rest) {
  char* first = this->prefix.data();
  setg(first, first, first + this->prefix.size());
}

prefixed_buffer::int_type prefixed_buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Reached only when the prefix or the last chunk is used up, so overwriting chunk loses no
  // unread byte.
  chunk.resize(chunk_size);
  const std::streamsize got = rest.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  if (got <= 0) return traits_type::eof();
  setg(chunk.data(), chunk.data(), chunk.data() + got);
  return traits_type::to_int_type(*gptr());
}

std::streamsize prefixed_buffer::xsgetn(char* out, std::streamsize count) {
  std::streamsize done = 0;
  const std::streamsize held = egptr() - gptr();
  if (held > 0) {
    done = std::min(held, count);
    std::memcpy(out, gptr(), static_cast<std::size_t>(done));
    gbump(static_cast<int>(done));
  }
  if (done < count) {
    // Past the held bytes the read goes straight into out, bypassing chunk; the get area is then
    // empty, so the next underflow goes on from where this read ended.
    const std::streamsize got = rest.sgetn(out + done, count - done);
    if (got > 0) done += got;
  }
  return done;
}

std::string take_head(std::streambuf& source, bool& complete) {
  std::string head(detection_window, '\0');
  std::size_t filled = 0;
  // sgetn may return fewer bytes than asked for, so only a count of zero or less ends the filling.
  while (filled < head.size()) {
    const std::streamsize got = source.sgetn(head.data() + filled,
                                             static_cast<std::streamsize>(head.size() - filled));
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // An input of exactly 65536 bytes fills the window and gives false; the next read then finds
  // nothing.
  complete = filled < head.size();
  head.resize(filled);
  return head;
}

std::string take_rest(std::string text, std::streambuf& source) {
  char block[chunk_size];
  for (std::streamsize got; (got = source.sgetn(block, sizeof block)) > 0;)
    text.append(block, static_cast<std::size_t>(got));
  return text;
}

}  // namespace vorlix::graph_file_detail
