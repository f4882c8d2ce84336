// A copy of a graph rebuilt in canonical order (element_order.hpp), so that a
// writer walking it as built prints equal graphs as equal text: dump --json is
// the library's JSON writer run over this copy.
#ifndef VORLIX_TOOLS_CANONICAL_GRAPH_HPP
#define VORLIX_TOOLS_CANONICAL_GRAPH_HPP

#include <vorlix/graph/simple_graph.hpp>

namespace vorlix::cli {

simple_graph canonical_copy(const simple_graph& graph);

}  // namespace vorlix::cli

#endif
