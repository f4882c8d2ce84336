// The in-place parser's eight character classes, one 256-entry table each,
// built at compile time from the membership rules. Bytes from 0x80 up are
// classified like the letter z: members of every class except whitespace.
#include "property_tree/detail/inplace_xml.hpp"

namespace vorlix::property_tree::detail::inplace_xml {

namespace {

constexpr bool is_space(unsigned c) { return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20; }

// 1 for every byte except zero, the listed ones and (when asked) whitespace.
template <std::size_t N>
constexpr char_table all_but(const char (&excluded)[N], bool exclude_whitespace) {
  char_table table{};
  for (unsigned c = 1; c < 256; ++c) {
    bool member = !(exclude_whitespace && is_space(c));
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (c == static_cast<unsigned char>(excluded[i])) member = false;
    table[c] = member ? 1 : 0;
  }
  return table;
}

constexpr char_table spaces() {
  char_table table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = is_space(c) ? 1 : 0;
  return table;
}

constexpr char_table digits() {
  char_table table{};
  for (unsigned c = 0; c < 256; ++c) {
    if (c >= '0' && c <= '9') table[c] = static_cast<unsigned char>(c - '0');
    else if (c >= 'A' && c <= 'F') table[c] = static_cast<unsigned char>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') table[c] = static_cast<unsigned char>(c - 'a' + 10);
    else table[c] = 255;
  }
  return table;
}

}  // namespace

alignas(64) extern const char_table whitespace_bytes = spaces();
alignas(64) extern const char_table element_name_bytes = all_but("/>?", true);
alignas(64) extern const char_table attribute_name_bytes = all_but("!/<=>?", true);
alignas(64) extern const char_table digit_values = digits();
alignas(64) extern const char_table apostrophe_value_plain = all_but("&'", false);
alignas(64) extern const char_table quotation_value_plain = all_but("\"&", false);
alignas(64) extern const char_table collapsing_text_plain = all_but("&<", true);
alignas(64) extern const char_table verbatim_text_plain = all_but("&<", false);

}  // namespace vorlix::property_tree::detail::inplace_xml
