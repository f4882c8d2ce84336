// The attributes Graphviz defines (its public attribute reference), each with
// the kinds of element that use it and, where it is one number or one truth
// value, that form; the table itself is data, in graphviz_attributes.cpp.
#ifndef VORLIX_SRC_VALIDATE_GRAPHVIZ_ATTRIBUTES_HPP
#define VORLIX_SRC_VALIDATE_GRAPHVIZ_ATTRIBUTES_HPP

#include <cstddef>
#include <string_view>

namespace vorlix::validate_detail {

// Which elements use an attribute, as the reference's "Used By" letters say.
enum element_kinds : unsigned {
  used_by_graph = 1,     // G
  used_by_node = 2,      // N
  used_by_edge = 4,      // E
  used_by_subgraph = 8,  // S
  used_by_cluster = 16,  // C
};

enum class attribute_form { any, real, integer, truth };

struct graphviz_attribute {
  std::string_view name;
  unsigned used_by;  // element_kinds bits
  attribute_form form;
};

// Every entry, in byte order of their names.
struct attribute_table {
  const graphviz_attribute* first;
  std::size_t count;
  const graphviz_attribute* begin() const { return first; }
  const graphviz_attribute* end() const { return first + count; }
};
attribute_table graphviz_attributes();

// The entry of that exact name, or null.
const graphviz_attribute* graphviz_attribute_named(std::string_view name);

}  // namespace vorlix::validate_detail

#endif
