// The typed readings of a property's text, as the GraphML types write them.
// Blanks around the text are allowed (a GraphML value read with
// keep_data_whitespace keeps them); anything else that is not the whole
// number or word is an error that names the property and quotes the text.
#include "simple_graph/blank_trim.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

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

}  // namespace

long long property_ref::as_int() const {
  const std::string_view text = without_plus(detail::without_blanks(value));
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc::result_out_of_range) refuse(*this, "an integer in range");
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    refuse(*this, "an integer");
  return number;
}

double property_ref::as_double() const {
  const std::string_view text = without_plus(detail::without_blanks(value));
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc::result_out_of_range) refuse(*this, "a number in range");
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    refuse(*this, "a number");
  return number;
}

bool property_ref::as_bool() const {
  const std::string_view text = detail::without_blanks(value);
  if (text == "1" || equals_ignoring_case(text, "true")) return true;
  if (text == "0" || equals_ignoring_case(text, "false")) return false;
  refuse(*this, "a boolean");
}

}  // namespace vorlix
