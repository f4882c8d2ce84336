// Numbers through from_chars (no locale, no allocation); a leading '+' is
// taken as the typed accessors take it.
#include "validate/value_forms.hpp"

#include <charconv>
#include <system_error>

namespace vorlix::validate_detail {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars accepts a leading '-' but no '+'. One plus is dropped, as in "+5"; "+-5", "++5" and a
// lone "+" keep theirs and then fail to parse.
std::string_view without_plus(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

// The whole text has to be used up: "12x" stops at the 'x' and fails, as does a number too large
// for T, where ec is set. format counts for floating-point types alone.
template <class T>
bool parses_whole(std::string_view text, T& number, std::chars_format format = std::chars_format::general) {
  const char* const end = text.data() + text.size();
  std::from_chars_result result;
  if constexpr (std::is_floating_point_v<T>) result = std::from_chars(text.data(), end, number, format);
  else result = std::from_chars(text.data(), end, number);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// Folds the ASCII letters of text alone, so lower_word must be in lower case: "TRUE" matches
// "true", but nothing matches a word given with capitals.
bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const unsigned char lower = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    if (lower != static_cast<unsigned char>(lower_word[at])) return false;
  }
  return true;
}

bool is_integer(std::string_view text, std::int64_t lowest, std::int64_t highest) {
  std::int64_t number = 0;
  return parses_whole(without_plus(trimmed(text)), number) && number >= lowest && number <= highest;
}

bool is_real(std::string_view text) {
  text = trimmed(text);
  double number = 0;
  if (parses_whole(without_plus(text), number)) return true;
  std::string_view hex = text;
  // from_chars reads hex digits without a "0x", so sign and prefix are cut off first: "-0x1p3"
  // leaves "1p3". The sign test after the prefix keeps out "0x-1", which from_chars would
  // otherwise accept as "-1".
  if (!hex.empty() && (hex.front() == '-' || hex.front() == '+')) hex.remove_prefix(1);
  if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) {
    hex.remove_prefix(2);
    if (!hex.empty() && hex.front() != '-' && hex.front() != '+' && parses_whole(hex, number, std::chars_format::hex))
      return true;
  }
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "nan");
}

bool is_truth_value(std::string_view text) {
  text = trimmed(text);
  return text == "1" || text == "0" || equals_ignoring_case(text, "true") || equals_ignoring_case(text, "false");
}

}  // namespace vorlix::validate_detail
