// The blanks around a value that its typed readings allow (space, tab, LF,
// CR: what a GraphML value read with keep_data_whitespace may keep), for the
// typed accessors and the writers that write typed values trimmed.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_BLANK_TRIM_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_BLANK_TRIM_HPP

#include <string_view>

namespace vorlix::detail {

inline bool is_value_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline std::string_view without_blanks(std::string_view text) noexcept {
  while (!text.empty() && is_value_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_value_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace vorlix::detail

#endif
