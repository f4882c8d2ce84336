// Writes a simple_graph as GraphML that the GraphML reader reads back to the
// same graph: one key per property column, every value written explicitly.
#ifndef VORLIX_TOOLS_GRAPHML_WRITER_HPP
#define VORLIX_TOOLS_GRAPHML_WRITER_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace vorlix::cli {

void write_graphml(std::ostream& out, const simple_graph& graph);

// The escaped forms, exposed for their tests.
std::string graphml_attribute_text(std::string_view value);  // inside "..."
std::string graphml_element_text(std::string_view value);    // between tags

}  // namespace vorlix::cli

#endif
