// JSON values of GraphML properties: a value whose declared type is numeric
// and whose text is a JSON number is written as a number (a float or double
// one with ".0" when it has neither fraction nor exponent, so that it reads
// back as one), a boolean as true or false; everything else is a string. The program compiles this file too (it
// writes JSON as it reads GraphML), so it holds nothing else.
#include "writers/escaping.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <stdexcept>

namespace vorlix::write_detail {

namespace {

bool is_json_number(std::string_view text) {
  std::size_t at = 0;
  const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  if (at < text.size() && text[at] == '-') ++at;
  if (!digit(at)) return false;
  if (text[at] == '0') ++at;
  else while (digit(at)) ++at;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digit(at)) return false;
    while (digit(at)) ++at;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digit(at)) return false;
    while (digit(at)) ++at;
  }
  return at == text.size();
}

}  // namespace

std::string json_value(const std::string& type, std::string_view value) {
  const bool integral = type == "int" || type == "long";
  const bool floating = type == "float" || type == "double";
  if ((integral || floating) && is_json_number(value)) {
    // A floating value written without a fraction or exponent would read back
    // as an integer.
    if (floating && value.find_first_of(".eE") == std::string_view::npos) return std::string(value) + ".0";
    return std::string(value);
  }
  if (type == "boolean") {
    // true/false in any case or 1/0, as NetworkX writes and reads them.
    const property_key key{std::string(), type};
    const property_ref property{0, &key, value, value_kind::quoted};
    try {
      return property.as_bool() ? "true" : "false";
    } catch (const std::invalid_argument&) {
    }
  }
  return json_string(value);
}

std::string unique_member(std::string name, const std::set<std::string>& taken) {
  while (taken.count(name) != 0) name.insert(name.begin(), '_');
  return name;
}

}  // namespace vorlix::write_detail
