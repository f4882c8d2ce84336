// Whether an HTML-like DOT value is what Graphviz's HTML label parser takes:
// well-formed XML tags of the elements it knows, cells in rows in tables.
#ifndef VORLIX_SRC_VALIDATE_HTML_LABEL_CHECK_HPP
#define VORLIX_SRC_VALIDATE_HTML_LABEL_CHECK_HPP

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::validate_detail {

struct html_problem {
  std::size_t offset;  // into the value, its outer '<' being offset 0
  std::string message;
};

// value: the whole value as the scanner cut it, outer '<' and '>' included.
std::optional<html_problem> html_label_problem(std::string_view value);

}  // namespace vorlix::validate_detail

#endif
