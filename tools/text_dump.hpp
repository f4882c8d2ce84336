// The canonical text form of a graph: one line per vertex, edge, property and
// piece of structure in canonical order, names and values as JSON string
// literals, so that two equal graphs give equal text and a difference shows as
// a line in a diff.
#ifndef VORLIX_TOOLS_TEXT_DUMP_HPP
#define VORLIX_TOOLS_TEXT_DUMP_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <ostream>

namespace vorlix::cli {

struct dump_options {
  bool types = true;      // the declared type text of each property
  bool edge_ids = true;   // GraphML edge ids
  bool kinds = true;      // how a DOT value was written (bare, html)
  bool structure = true;  // ports, parents, hyperedges and subgraphs
};

void write_text_dump(std::ostream& out, const simple_graph& graph,
                     const dump_options& options = dump_options());

}  // namespace vorlix::cli

#endif
