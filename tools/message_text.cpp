// Tab stays as it is (messages quote tabs found in input); every other byte
// below 0x20, DEL and each byte of an invalid UTF-8 sequence becomes \xHH in
// capitals.
#include "message_text.hpp"

#include "writers/escaping.hpp"

namespace vorlix::cli {

std::string printable(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = write_detail::utf8_sequence_length(text, at);
    const bool control = byte < 0x20 ? byte != '\t' : byte == 0x7F;
    if (length == 0 || control) {
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 0xF];
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

}  // namespace vorlix::cli
