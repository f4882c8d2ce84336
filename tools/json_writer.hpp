// Writes a simple_graph as node-link JSON: "directed", "multigraph", "graph",
// "nodes" (each with "id") and "links" (each with "source" and "target"), the
// properties beside those members.
#ifndef VORLIX_TOOLS_JSON_WRITER_HPP
#define VORLIX_TOOLS_JSON_WRITER_HPP

#include "element_order.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace vorlix::cli {

void write_json(std::ostream& out, const simple_graph& graph, const element_order& order);

// A JSON string literal: valid UTF-8 passes through, quote, backslash and
// control bytes are escaped, and a byte that is not valid UTF-8 becomes \u00XX.
std::string json_string(std::string_view text);

}  // namespace vorlix::cli

#endif
