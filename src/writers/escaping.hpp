// The text forms the writers give names and values: GraphML attribute and
// element text, one DOT token, one JSON string literal. Each is what the
// matching reader (or any JSON parser) turns back into the original bytes.
#ifndef VORLIX_SRC_WRITERS_ESCAPING_HPP
#define VORLIX_SRC_WRITERS_ESCAPING_HPP

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace vorlix::write_detail {

std::string graphml_attribute_text(std::string_view value);  // inside "..."
std::string graphml_element_text(std::string_view value);    // between tags

// Bare when it is an identifier or a numeral the reader takes as it stands,
// otherwise a quoted string.
std::string dot_token(std::string_view text);
// Always a quoted string.
std::string dot_quoted(std::string_view text);

// A GraphML value of this declared type in JSON: a number where the type is
// numeric and the text is a JSON number, a boolean where the type is boolean
// and the text reads as one, else a string literal.
std::string json_value(const std::string& type, std::string_view value);
// The name with underscores in front until no member already written has it.
std::string unique_member(std::string name, const std::set<std::string>& taken);

// Valid UTF-8 passes through, quote, backslash and control bytes are escaped,
// and a byte that is not valid UTF-8 becomes \u00XX.
std::string json_string(std::string_view text);

// The length of the valid UTF-8 sequence starting at text[at] (1 for ASCII),
// or 0 when the bytes there are not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

}  // namespace vorlix::write_detail

#endif
