// The typed readings of a property's text, as the GraphML types write them.
// Blanks around the text are allowed (a GraphML value read with
// keep_data_whitespace keeps them); anything else that is not the whole
// number or word is an error that names the property and quotes the text.
// Lists are members separated by commas, as graph-tool's vector types and the
// T[] types write them.
#include "simple_graph/blank_trim.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <algorithm>

namespace vorlix {

namespace {

[[noreturn]] void refuse(const property_ref& property, const char* wanted) {
  throw std::invalid_argument("simple_graph: property '" + property.name() + "' is not " + wanted +
                              ": \"" + std::string(property.value) + "\"");
}

bool equals_ignoring_case(std::string_view text, std::string_view word) noexcept {
  if (text.size() != word.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const unsigned char lower = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    if (lower != static_cast<unsigned char>(word[at])) return false;
  }
  return true;
}

// from_chars takes no leading '+'; a sign after it is refused.
std::string_view without_plus(std::string_view text) noexcept {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

enum class reading { number, not_one, out_of_range };

template <class Number>
reading read_whole(std::string_view text, Number& number, std::chars_format format = std::chars_format::general) {
  std::from_chars_result result{};
  if constexpr (std::is_floating_point_v<Number>) result = std::from_chars(text.data(), text.data() + text.size(), number, format);
  else result = std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec == std::errc::result_out_of_range) return reading::out_of_range;
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return reading::not_one;
  return reading::number;
}

reading read_int(std::string_view text, long long& number) {
  return read_whole(without_plus(detail::without_blanks(text)), number);
}

// C's hexadecimal form with its exponent ("0x1.8p+0", as graph-tool writes
// doubles) besides
// decimal and exponent numbers, INF and NaN.
reading read_double(std::string_view text, double& number) {
  text = detail::without_blanks(text);
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view unsigned_text = text;
  if (!unsigned_text.empty() && (unsigned_text.front() == '-' || unsigned_text.front() == '+'))
    unsigned_text.remove_prefix(1);
  if (unsigned_text.size() > 2 && unsigned_text[0] == '0' && (unsigned_text[1] == 'x' || unsigned_text[1] == 'X')) {
    unsigned_text.remove_prefix(2);
    // The binary exponent is what marks the form: "0x10" stays refused.
    if (unsigned_text.front() == '-' || unsigned_text.front() == '+' ||
        unsigned_text.find_first_of("pP") == std::string_view::npos)
      return reading::not_one;
    const reading read = read_whole(unsigned_text, number, std::chars_format::hex);
    if (negative) number = -number;
    return read;
  }
  return read_whole(without_plus(text), number);
}

reading read_bool(std::string_view text, bool& value) {
  text = detail::without_blanks(text);
  if (text == "1" || equals_ignoring_case(text, "true")) value = true;
  else if (text == "0" || equals_ignoring_case(text, "false")) value = false;
  else return reading::not_one;
  return reading::number;
}

// The members of a list, blanks around each taken off, an optional pair of
// brackets around them all; an empty text is an empty list.
std::string_view list_body(std::string_view text) {
  text = detail::without_blanks(text);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
    text = detail::without_blanks(text.substr(1, text.size() - 2));
  return text;
}

template <class Member, class Read>
std::vector<Member> read_list(const property_ref& property, const Read& read, const char* wanted,
                              const char* wanted_in_range) {
  std::vector<Member> members;
  std::string_view body = list_body(property.value);
  if (body.empty()) return members;
  while (true) {
    const std::size_t comma = body.find(',');
    Member member{};
    const reading got = read(body.substr(0, comma), member);
    if (got == reading::out_of_range) refuse(property, wanted_in_range);
    if (got != reading::number) refuse(property, wanted);
    members.push_back(member);
    if (comma == std::string_view::npos) return members;
    body.remove_prefix(comma + 1);
  }
}

}  // namespace

long long property_ref::as_int() const {
  long long number = 0;
  const reading got = read_int(value, number);
  if (got == reading::out_of_range) refuse(*this, "an integer in range");
  if (got != reading::number) refuse(*this, "an integer");
  return number;
}

double property_ref::as_double() const {
  double number = 0;
  const reading got = read_double(value, number);
  if (got == reading::out_of_range) refuse(*this, "a number in range");
  if (got != reading::number) refuse(*this, "a number");
  return number;
}

bool property_ref::as_bool() const {
  bool result = false;
  if (read_bool(value, result) != reading::number) refuse(*this, "a boolean");
  return result;
}

std::vector<long long> property_ref::as_int_list() const {
  return read_list<long long>(*this, read_int, "a list of integers", "a list of integers in range");
}

std::vector<double> property_ref::as_double_list() const {
  return read_list<double>(*this, read_double, "a list of numbers", "a list of numbers in range");
}

std::vector<bool> property_ref::as_bool_list() const {
  std::vector<bool> members;
  for (const char flag : read_list<char>(*this, [](std::string_view text, char& member) {
         bool value = false;
         const reading got = read_bool(text, value);
         member = value ? 1 : 0;
         return got;
       }, "a list of booleans", "a list of booleans"))
    members.push_back(flag != 0);
  return members;
}

// A member in double quotes may hold commas and blanks, with \" and \\ for a
// quote and a backslash; one without quotes ends at the next comma.
std::vector<std::string> property_ref::as_string_list() const {
  std::vector<std::string> members;
  std::string_view body = list_body(value);
  if (body.empty()) return members;
  while (true) {
    body = detail::without_blanks(body);
    std::string member;
    if (!body.empty() && body.front() == '"') {
      std::size_t at = 1;
      for (; at < body.size() && body[at] != '"'; ++at) {
        if (body[at] == '\\' && at + 1 < body.size()) ++at;
        member += body[at];
      }
      if (at == body.size()) refuse(*this, "a list of texts");
      body.remove_prefix(at + 1);
      body = detail::without_blanks(body);
      if (!body.empty() && body.front() != ',') refuse(*this, "a list of texts");
    } else {
      member = std::string(detail::without_blanks(body.substr(0, body.find(','))));
      body.remove_prefix(std::min(body.size(), body.find(',')));
    }
    members.push_back(std::move(member));
    if (body.empty()) return members;
    body.remove_prefix(1);  // the comma
  }
}

}  // namespace vorlix
