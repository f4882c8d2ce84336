// Writers for a simple_graph: GraphML, DOT and node-link JSON. Reading what
// write_graphml or write_graphviz wrote back gives the same graph (values
// byte for byte, white space and backslashes included); the JSON is for
// other tools and is not read back.
#ifndef VORLIX_GRAPH_WRITE_HPP
#define VORLIX_GRAPH_WRITE_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include <ostream>

namespace vorlix {

// One key per property column, every value written explicitly.
VORLIX_API void write_graphml(std::ostream& out, const simple_graph& graph);
// Every attribute explicit; values that were HTML strings stay HTML strings.
VORLIX_API void write_graphviz(std::ostream& out, const simple_graph& graph);
// "directed", "multigraph", "graph", "nodes" (each with "id") and "links"
// (each with "source" and "target"), the properties beside those members.
VORLIX_API void write_json(std::ostream& out, const simple_graph& graph);

}  // namespace vorlix

#endif
