// JSON string literals and the UTF-8 check behind them. The program compiles
// this file too (its dump and messages quote names the same way), so it holds
// nothing else.
#include "writers/escaping.hpp"

#include <cstdint>

namespace vorlix::write_detail {

namespace {

void append_unicode_escape(std::string& out, unsigned value) {
  static const char digits[] = "0123456789abcdef";
  out += "\\u00";
  out += digits[(value >> 4) & 0xF];
  out += digits[value & 0xF];
}

}  // namespace

// Reads text[at] unchecked, so at must be below text.size().
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so they are refused here and the
  // overlong test below can skip length 2.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1Fu; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0Fu; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07u; }
  else return 0;
  // Must come before the loop, which reads the continuation bytes without a bounds check.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  // E0 80 80 passes the loop with code 0, and is refused here because three bytes must encode at
  // least 0x800.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      const std::size_t length = utf8_sequence_length(text, at);
      if (length == 0) {
        append_unicode_escape(out, byte);
        // Skips just the bad byte, so the next one is tried as a lead of its own.
        ++at;
      } else {
        out.append(text, at, length);
        at += length;
      }
      continue;
    }
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // 0x7F is written as it stands, since JSON requires escapes only below 0x20.
        if (byte < 0x20) append_unicode_escape(out, byte);
        else out += static_cast<char>(byte);
    }
    ++at;
  }
  return out + '"';
}

}  // namespace vorlix::write_detail
