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

prefixed_buffer::prefixed_buffer(std::string prefix, std::streambuf& rest, rest_bytes kind)
    : prefix(std::move(prefix)), rest(rest), kind(kind) {
  char* first = this->prefix.data();
  setg(first, first, first + this->prefix.size());
}

prefixed_buffer::int_type prefixed_buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  chunk.resize(chunk_size);
  const std::streamsize got = from_rest(chunk.data(), static_cast<std::streamsize>(chunk.size()));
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
    const std::streamsize got = from_rest(out + done, count - done);
    if (got > 0) done += got;
  }
  return done;
}

std::streamsize prefixed_buffer::from_rest(char* out, std::streamsize count) {
  const std::streamsize got = rest.sgetn(out, count);
  if (kind == rest_bytes::text && got > 0 && holds_zero_byte({out, static_cast<std::size_t>(got)}))
    refuse_binary_data();
  return got;
}

std::string take_head(std::streambuf& source, bool& complete) {
  std::string head;
  std::size_t filled = 0;
  complete = false;
  while (!complete && blank_prefix_length(head) == filled) {
    head.resize(filled + detection_window);
    while (filled < head.size()) {
      const std::streamsize got = source.sgetn(head.data() + filled,
                                               static_cast<std::streamsize>(head.size() - filled));
      if (got <= 0) {
        complete = true;
        break;
      }
      filled += static_cast<std::size_t>(got);
    }
    head.resize(filled);
  }
  return head;
}

std::string take_rest(std::string text, std::streambuf& source) {
  prefixed_buffer rest({}, source);
  char block[chunk_size];
  for (std::streamsize got; (got = rest.sgetn(block, sizeof block)) > 0;)
    text.append(block, static_cast<std::size_t>(got));
  return text;
}

}  // namespace vorlix::graph_file_detail
