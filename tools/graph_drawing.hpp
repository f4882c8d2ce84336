// A drawing of a small graph for the report, laid out by Graphviz's sfdp (or
// dot where sfdp is missing) run as a child process: a fixed argument list and
// no shell, the graph written by us (names quoted, no attribute of the file
// passed on) into a temporary file, the SVG read back from a pipe, with a time
// and size limit.
#ifndef VORLIX_TOOLS_GRAPH_DRAWING_HPP
#define VORLIX_TOOLS_GRAPH_DRAWING_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <cstddef>
#include <string>

namespace vorlix::cli {

// Graphs with more vertices are not drawn.
constexpr std::size_t most_drawn_vertices = 2000;

struct graph_drawing {
  std::string svg;   // the <svg> element alone; empty when there is no drawing
  std::string note;  // why there is none, or which layout made it
};

graph_drawing draw_graph(const simple_graph& graph);

}  // namespace vorlix::cli

#endif
