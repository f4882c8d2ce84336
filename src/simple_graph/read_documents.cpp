// The free reading functions of simple_graph: the graph takes the directedness
// the document declares, and a mismatch the reader still finds costs one more
// load of the parsed document (or DOT text) after the graph is cleared: the
// retry of directedness.hpp.
#include "simple_graph/graph_storage.hpp"

#include <vorlix/graph/directedness.hpp>

#include <iterator>

namespace vorlix {

namespace {

// Declared directedness is taken as it is; a retry starts from an empty graph.
restart_graph restart_of(simple_graph& graph) {
  return [&graph](bool directed, bool discard) {
    if (discard) graph.clear();
    graph.set_directed(directed);
  };
}

}  // namespace

void read_graphml(std::istream& in, simple_graph& graph, unsigned long graph_index) {
  read_graphml_with_retry(in, graph.graphml_builder(), graph_index, restart_of(graph));
  graph.data().trim_after_read();
}

void read_graphviz(const std::string& text, simple_graph& graph) {
  read_graphviz_with_retry(text, graph.graphviz_builder(), restart_of(graph));
  graph.data().trim_after_read();
}

void read_graphviz(std::istream& in, simple_graph& graph) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  read_graphviz(text, graph);
}

}  // namespace vorlix
