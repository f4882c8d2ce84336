// Each code unit or surrogate pair becomes one to four UTF-8 bytes; an
// unpaired surrogate or an odd last byte is refused, naming its byte offset.
#include "graph_file/utf16_text.hpp"
#include "graph_file/format_detection.hpp"
#include "property_tree/detail/inplace_xml.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/read_file.hpp>

#include <cstring>

namespace vorlix::graph_file_detail {

namespace {

constexpr std::size_t input_block = std::size_t{64} << 10;
// A code unit of two bytes gives at most three bytes of UTF-8, a pair of four
// bytes four.
constexpr std::size_t output_block = input_block / 2 * 3;
constexpr std::uint32_t byte_order_mark = 0xFEFF;

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

utf16_to_utf8_buffer::utf16_to_utf8_buffer(std::streambuf& source, const std::string& encoding)
    : source(source),
      encoding(encoding),
      big_endian(encoding == utf16be_name),
      input(input_block),
      output(output_block) {}

std::streambuf::int_type utf16_to_utf8_buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  while (convert_some())
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  return traits_type::eof();
}

bool utf16_to_utf8_buffer::convert_some() {
  // Keep the unconverted tail (at most a pair less one byte) and refill.
  const std::size_t kept = input_end - input_begin;
  std::memmove(input.data(), input.data() + input_begin, kept);
  input_offset += input_begin;
  input_begin = 0;
  input_end = kept;
  const std::streamsize got = source.sgetn(input.data() + kept, static_cast<std::streamsize>(input.size() - kept));
  if (got > 0) input_end += static_cast<std::size_t>(got);
  const bool source_ended = got <= 0;
  if (source_ended && input_end == 0) return false;

  const auto* const bytes = reinterpret_cast<const unsigned char*>(input.data());
  const auto unit_at = [&](std::size_t at) -> std::uint32_t {
    return big_endian ? (std::uint32_t{bytes[at]} << 8) | bytes[at + 1]
                      : (std::uint32_t{bytes[at + 1]} << 8) | bytes[at];
  };
  char* out = output.data();
  std::size_t at = 0;
  while (at + 2 <= input_end) {
    std::uint32_t code = unit_at(at);
    std::size_t width = 2;
    if (is_high_surrogate(code)) {
      if (at + 4 > input_end) {
        if (!source_ended) break;  // its pair comes with the next block
        fail("an unpaired surrogate", input_offset + at);
      }
      const std::uint32_t low = unit_at(at + 2);
      if (!is_low_surrogate(low)) fail("an unpaired surrogate", input_offset + at);
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      width = 4;
    } else if (is_low_surrogate(code)) {
      fail("an unpaired surrogate", input_offset + at);
    }
    if (!(at_start && code == byte_order_mark)) out = property_tree::detail::inplace_xml::encode_utf8(out, code);
    at_start = false;
    at += width;
  }
  if (source_ended && at != input_end) fail("half a code unit", input_offset + at);
  input_begin = at;
  setg(output.data(), output.data(), out);
  return true;
}

void utf16_to_utf8_buffer::fail(const std::string& what, std::uint64_t offset) const {
  throw_without_location(graph_format_error("invalid " + encoding + " text: " + what +
                                            " at byte " + std::to_string(offset)));
}

}  // namespace vorlix::graph_file_detail
